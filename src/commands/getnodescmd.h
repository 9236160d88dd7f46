#pragma once
// Lists the engine's nodes, briefly or in detail.

#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QList>

#include "commands/basewithstatuscmd.h"
#include "commands/getnodesrecords.h"
#include "datamodel/budget.h"
#include "datamodel/limits.h"

namespace TarvoBinary {

class CGetNodesCmd : public CBaseWithStatusCmd
{
public:
    CGetNodesCmd();
    ~CGetNodesCmd() override;

    // "getdata" when details were asked for, else "index".
    QString requestUrl(const CSessionSettings &settings) override;
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // Appends the nodes of every reply it is given (getnodesreader.cpp); the node trees of
    // the reply are rewritten on the way.
    void parseNodes(const JSharedPtr &reply) override;
    // The node list, each node's details and, with details, its install sets
    // (getnodesprinter.cpp).
    void printResult() override;

    void printNodeDetails(const QString &nodeXml);
    void printInstallSets(const CNodeInfo &node);

    // The element-tree rows of the detail printer.
    static QList<QDomElement> sortedChildElements(const QDomNodeList &nodes);
    static QString displayLabel(const QString &name);
    static void printElementTree(QDomNode node, int level, const QStringList &skipList);
    // Whether a row's value is masked: a secret's name, unless the name only states whether
    // a password is required ("...required", any case), which is a yes or no.
    static bool isSecretRowName(const QString &name);

    // Set by the request builder from the details option, before the address is formed.
    bool m_detailsRequested = false;
    QList<CNodeInfo> m_nodes;

    // The XML text kept of a node, and loaded by the printer, is made only within the bound
    // on a part written back and what all the command's kept texts have left: past them the
    // node prints without rows.
    TarvoLimits::CBudget m_keptXml{TarvoLimits::g_keptXmlChars.value()};

private:
    CNodeInfo readNode(const JSharedPtr &node);
    // The rows of a node's elements; the first level of the details converts values.
    static void printDetailRows(const QVector<CDetailElement> &elements, int level, const QStringList &skipList,
                                bool convert);
};

}  // namespace TarvoBinary
