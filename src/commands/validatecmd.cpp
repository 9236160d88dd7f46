/*
 * Asks the engine to validate baselines and reports the outcome per bundle. Building the request
 * also records the baseline locations, which the success line needs later, so it has to run before
 * the results are printed. Parsing gathers records that printing then reads.
 */
#include "commands/validatecmd.h"

#include "commands/replyentries.h"
#include "engine/engineaddress.h"
#include "messages/textfill.h"
#include "options/baselineoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CValidateCmd::CValidateCmd()
{
    m_options.append(new CBaseLinesOption);
}

CValidateCmd::~CValidateCmd() = default;

QString CValidateCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("validate"));
}

void CValidateCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    QStringList locations;
    // The callback does not shape the body; it only collects locations. It captures a local list
    // by reference, so it must not outlive this call.
    const JSharedPtr root = bodyFromGivenOptions([&locations](CBaseOption *option) {
        const JSharedPtr fragment = option->value();
        // Options other than "baselines", or without a fragment, add no location.
        if (!fragment || option->names().value(0) != QLatin1String("baselines"))
            return;
        bool found = false;
        for (const JSharedPtr &baseline : fragment->getIntentList(QStringLiteral("baseline"), found)) {
            if (baseline)
                locations << replyText(baseline, QStringLiteral("uri"));
        }
    });
    // Two baselines with the uris "a" and "b" give "a, b"; with none the text is empty, replacing
    // that of an earlier build.
    m_baselineLocation = locations.join(QStringLiteral(", "));
    body = bodyText(root);
}

void CValidateCmd::parseBaselines(const JSharedPtr &reply)
{
    for (const JSharedPtr &baseline : replyEntries(reply, QStringLiteral("baselines"), QStringLiteral("baseline"))) {
        CValidateRecord record;
        record.code = replyInt(baseline, QStringLiteral("jcode"));
        // errorMessage() swaps the engine's text for error 210 when the code is 8; other codes
        // keep their message.
        record.message = errorMessage(record.code, replyText(baseline, QStringLiteral("jmessage")));
        record.bundleId = replyText(baseline, QStringLiteral("bundle_id"));
        m_validations.append(record);
    }
}

void CValidateCmd::printResult()
{
    // Without records nothing was validated, so no success line may appear.
    if (m_validations.isEmpty())
        return;
    bool allValid = true;
    for (const CValidateRecord &validation : qAsConst(m_validations)) {
        if (validation.code != 0) {
            TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_170),
                                          {validation.bundleId, errorMessage(validation.code, validation.message)}));
            allValid = false;
        }
        // Runs for valid bundles too, so a 0 is also reported.
        CGlobal::updateConsoleReturnCode(validation.code);
    }
    // One failed bundle suppresses this line: codes 0 and 5 print only the line for the second.
    if (allValid)
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_168), {m_baselineLocation}));
}

}  // namespace TarvoBinary
