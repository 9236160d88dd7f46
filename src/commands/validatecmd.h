#pragma once
// Validates baselines.

#include <QList>
#include <QString>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One baseline of a validation reply.
struct CValidateRecord
{
    int code = 0;
    QString message;
    QString bundleId;
};

class CValidateCmd : public CBaseWithStatusCmd
{
public:
    CValidateCmd();
    ~CValidateCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
    // The baselines option's fragment; keeps its locations for the success line.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // Appends one record per baseline element; never clears, prints or throws.
    void parseBaselines(const JSharedPtr &reply) override;
    // A line per failed bundle, or one success line when none failed.
    void printResult() override;

    QList<CValidateRecord> m_validations;
    // The "uri" values of the baselines option, in command-line order, joined with ", ".
    QString m_baselineLocation;
};

}  // namespace TarvoBinary
