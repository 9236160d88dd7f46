#pragma once
// "nodes" of the add command: the nodes the engine is to add, each with its type,
// credentials and connection settings, and an optional defaults entry at the head.

#include <QList>

#include "options/options.h"

namespace TarvoBinary {

// One node as the option holds it; texts empty and flags false until set.
struct CAddNodeEntry {
    QString address;  // as typed; "default setting" in a parsed defaults entry
    QString user;
    QString password;
    QString type;  // as typed
    QString overrideExistingConnection;  // "true"/"false" in any case
    QString useCurrentCredentials;       // "true"/"false" in any case
    bool useSudo = false;
    QString suUser;
    QString suPassword;
    QString privateKeyFile;
    QString passphrase;
    QString ebrinUser;
    QString ebrinPassword;
    QString switchUser;  // "None" for the bare "switch_username" word
    QString switchPassword;
    QString switchEnable;
    QString vcenterHost;
    QString vcenterUser;
    QString vcenterPassword;
    bool vcenterGiven = false;  // all three vCenter keys were given
    bool skipPrereqs = false;
    QString vemraUser;
    QString vemraPassword;
};

class CAddNodesOption : public CBaseOption
{
public:
    CAddNodesOption();
    ~CAddNodesOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    void parseDefaults(QStringList &args);
    void parseNodeEntries(QStringList &args);
    static bool isValidNodeType(const QString &type);
    static bool isTrueOrFalse(const QString &text);

    // Completes and checks every entry, asking on the console for what is missing;
    // the add command runs it once, before buildIntent.
    void validateNodes();
    void checkKeyFileOptions(CAddNodeEntry &entry);
    void checkNodeType(CAddNodeEntry &entry);
    void checkSuCredentials(CAddNodeEntry &entry);
    void checkLunvarCredentials(CAddNodeEntry &entry);

    // The "nodes" fragment of the node entries (the defaults reach it only through
    // what the checks copied).
    JSharedPtr createNodesIntent() const;
    void buildIntent();

    QList<CAddNodeEntry *> m_nodes;
    CAddNodeEntry m_defaults;

private:
    void readNodeKey(CAddNodeEntry &entry, const QString &word);
    static void checkNodeRules(CAddNodeEntry &entry);
};

}  // namespace TarvoBinary
