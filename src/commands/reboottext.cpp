/*
 * Picks the reboot value and its explaining text, preferring translated entries in the client's
 * language and falling back to the stored Yes or No.
 */
#include "commands/reboottext.h"

#include <QStringList>

#include "datamodel/jcode.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const int k_firstRebootCode = CJCode::CODE_9000;
const int k_lastRebootCode = CJCode::CODE_9004;

QString codeText(int code)
{
    return CJCode(code, QStringList()).message();
}

} // namespace

CRebootText rebootText(const QList<CUpdateRebootDetail> &details, const QString &rebootRequired)
{
    CRebootText shown;
    if (details.isEmpty()) {
        shown.value = rebootRequired;
        if (rebootRequired == QLatin1String("Yes"))
            shown.details = codeText(CJCode::CODE_9001);
        else if (rebootRequired == QLatin1String("No"))
            shown.details = codeText(CJCode::CODE_9000);
        return shown;
    }
    // The last matching entry sets the value, but details survive from an earlier one: codes 9001
    // then 0 in the same language give the second entry's text with the text of 9001.
    for (const CUpdateRebootDetail &detail : details) {
        if (detail.m_language != CGlobal::g_osLanguage)
            continue;
        shown.value = detail.m_text;
        if (detail.m_textJcode >= k_firstRebootCode && detail.m_textJcode <= k_lastRebootCode)
            shown.details = codeText(detail.m_textJcode);
    }
    return shown;
}

} // namespace TarvoBinary
