/*
 * Turns the command line into settings in two passes: a prescan over all words, whose findings are
 * checked first, then a loop that hands each word of the prescan's list to the first option
 * matching it. The result tells the caller how to go on: 0 when parsing ended without an error, 1
 * when the legacy parse has to read the argument vector itself, -1 after an error that has already
 * been reported.
 */
#include "app/legacyprescan.h"
#include "app/manager.h"
#include "datamodel/tarvobinexception.h"
#include "messages/textfill.h"
#include "options/options.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

bool isLegacyParseMode(const QString &mode)
{
    return mode == QLatin1String("sui") || mode == QLatin1String("express_install");
}

}  // namespace

void CManager::reportParseError(const QString &message)
{
    TARVO_SAY(2, message);
}

int CManager::parseCommandLine(int argc, char **argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromUtf8(argv[i]));

    CLegacyPreScan scan(m_settings, m_legacyMode, *m_legacyCommandOptions);
    scan.run(words);

    if (scan.m_reportDirSeen && !scan.m_reportWordSeen) {
        reportParseError(CGlobal::g_strings.getError(ERR_229));
        return -1;
    }
    const bool hostGiven = !scan.m_vcenterHost.isEmpty();
    const bool userGiven = !scan.m_vcenterUser.isEmpty();
    const bool passwordGiven = !scan.m_vcenterPassword.isEmpty();
    // The three values come together or not at all: a user without a host fails, and so does a
    // host with only a user.
    if ((!hostGiven && (userGiven || passwordGiven)) || (hostGiven && (!userGiven || !passwordGiven))) {
        reportParseError(CGlobal::g_strings.getError(ERR_232));
        return -1;
    }
    if (!scan.m_rejectedWord.isEmpty() || m_settings.unknownOptionSeen) {
        reportParseError(fillPlaceholders(CGlobal::g_strings.getError(ERR_2),
                                          {CSecretWords::forMessage(scan.m_rejectedWord, words)}));
        return -1;
    }
    if (hostGiven && userGiven && passwordGiven) {
        m_settings.vcenterHost = scan.m_vcenterHost;
        m_settings.vcenterUser = scan.m_vcenterUser;
        m_settings.vcenterPassword = scan.m_vcenterPassword;
        m_settings.vcenterGiven = true;
    }
    // These early returns come after the checks above, so a rejected word still ends in -1 here.
    // They skip the option loop, which leaves m_givenOptions without entries from this call.
    if (m_settings.scheduleOnly)
        return 0;
    // The legacy parse reads the argument vector itself.
    if (isLegacyParseMode(m_settings.mode))
        return 1;
    if (m_settings.useSudo || m_settings.useSu)
        return 0;

    try {
        runOptionLoop(scan.m_wordList);
        // Checks wait until the loop has consumed all words, so an option's check sees the
        // settings of options typed after it too.
        for (CBaseOption *option : qAsConst(m_givenOptions))
            option->check(m_settings);
    } catch (const CTarvoBinException &error) {
        reportParseError(error.m_message);
        // The command's own usage hint already names its help.
        if (error.m_code != ERR_114)
            reportParseError(CGlobal::g_strings.getError(ERR_113));
        return -1;
    }
    return 0;
}

void CManager::runOptionLoop(QStringList &words)
{
    // The loop empties the list as it goes, so the message for an unknown word needs this copy of
    // the full list.
    const QStringList typed = words;
    while (!words.isEmpty()) {
        const QString word = words.takeFirst();
        CBaseOption *taker = nullptr;
        // The first match wins, so the order of m_options decides between options that accept the
        // same word.
        for (CBaseOption *option : qAsConst(m_options)) {
            if (option->matches(word)) {
                taker = option;
                break;
            }
        }
        if (!taker)
            throw CTarvoBinException(
                ERR_2, fillPlaceholders(CGlobal::g_strings.getError(ERR_2), {CSecretWords::forMessage(word, typed)}));
        taker->parse(words, m_settings);
        // An option given twice is listed twice and later checked twice.
        m_givenOptions.append(taker);
    }
}

}  // namespace TarvoBinary
