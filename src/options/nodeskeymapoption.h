#pragma once
// "nodes" of setattributes: per-node key=value attributes, sorted by the builder into
// the elements of the node-level request.

#include <QList>
#include <QMultiMap>

#include "options/options.h"

namespace TarvoBinary {

// One node as the option holds it: the node word (or "all") and its attributes, keys
// lower-cased and renamed to the names the request uses; a key given twice stands
// twice, the later pair first.
struct CNodeKeyMap {
    QString name;
    QMultiMap<QString, QString> keys;
};

class CNodesKeyMapOption : public CBaseOption
{
public:
    CNodesKeyMapOption();
    ~CNodesKeyMapOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    void parseNodeKeyMaps(QStringList &args);
    // Key-file renames, then the pass-phrase prompt for an enciphered key file.
    void applyKeyFileKeys(CNodeKeyMap &entry);
    // The "nodes" fragment of every entry held; changes nothing in the option.
    JSharedPtr buildNodesIntent() const;

    QList<CNodeKeyMap *> m_nodes;
};

}  // namespace TarvoBinary
