#pragma once
// Has the engine write reports on nodes and baselines.

#include <QList>
#include <QString>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One report the engine wrote.
struct CReportEntry
{
    QString title;
    QString uri;
    QString location;
};

class CGenerateReportsCmd : public CBaseWithStatusCmd
{
public:
    CGenerateReportsCmd();
    ~CGenerateReportsCmd() override;

    // The bare form for a command without arguments, else the given fragments.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // The reports, then the (unkept) nodes and baselines, then the printer.
    void handleResponseTree(const JSharedPtr &reply) override;
    // This command keeps no node or baseline results.
    void parseNodes(const JSharedPtr &reply) override;
    void parseBaselines(const JSharedPtr &reply) override;
    // The summary's three lines, then one line per report.
    void printResult() override;

    // Added after the family's operations.
    void parseReports(const JSharedPtr &reply);
    void addReportEntries(const QString &kind, const JIntentList &reports);

    QString m_dateAndTime;
    QString m_status;
    QString m_reportState;
    QString m_reportId;
    QString m_reportPath;
    qint32 m_totalReports = 0;
    qint32 m_generatedReports = 0;
    QList<CReportEntry> m_reports;
};

}  // namespace TarvoBinary
