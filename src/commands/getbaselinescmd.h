#pragma once
// Lists the engine's baselines: an index request, a details request, or both in one run.

#include <QList>

#include "commands/basewithstatuscmd.h"
#include "commands/getbaselinesrecords.h"

namespace TarvoBinary {

class CGetBaselinesCmd : public CBaseWithStatusCmd
{
public:
    CGetBaselinesCmd();
    ~CGetBaselinesCmd() override;

    // Sends each non-empty body to its own task and follows it; prints once after both.
    void execute(CSessionSettings &settings) override;
    // Leaves the matched word in place for the option, which reads its own word.
    void skipOptionToken(QStringList &args, const QString &word) override;
    // Each final reply is read, never printed.
    void handleResponseTree(const JSharedPtr &reply) override;
    // The readers (getbaselinesreader.cpp): every reply they are given appends.
    void parseBaselines(const JSharedPtr &reply) override;
    // The list or the details layout, then the web baselines (getbaselinesprinter.cpp).
    void printResult() override;

    // The session's "index" or "getdata" address.
    QString complexUrl(const CSessionSettings &settings, const QString &name) const;
    // An empty text means that request is not sent.
    void buildRequests(CSessionSettings &settings, QString &indexBody, QString &detailsBody);
    void parseLocations(const JSharedPtr &reply);
    void parseBaseline(const JSharedPtr &container);
    void parseInstallSets(const JSharedPtr &reply);
    static void parseComponents(const JIntentList &components, QList<CBaselineComponent> &into);

    QList<CBaselineRecord> m_baselines;
    QList<CWebBaselineRecord> m_webBaselines;
    QList<CInstallSetNode> m_installSetNodes;
    // Whether the details request is built; the printer's layout rests on the option alone.
    bool m_detailsRequested = false;

private:
    void sendAndFollow(CSessionSettings &settings, const QString &body, const QString &task);
};

}  // namespace TarvoBinary
