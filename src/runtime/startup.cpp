/*
 * Sets up the process-wide state of a run: directories, application identity, text codec, logger,
 * language and shared memory. It also counts running processes and checks dates. The steps of init
 * run in a fixed order, and a failure of the logger or the shared memory ends the process with -1.
 * isLegacyInstanceRunning rests on the process count, which reads a ps listing and leaves the
 * matching to countProcessLines.
 */
#include "runtime/global.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTextCodec>

#include <cstdio>

#include "messages/programnames.h"

namespace TarvoBinary {

QDir CGlobal::binDirFor(const QString &exeDir)
{
    QDir bin(exeDir);
    // The client program marks the right directory: when it is not in exeDir, the "x64" folder
    // below is taken instead.
    if (!bin.exists(QLatin1String(k_clientProgramName)))
        bin.cd(QStringLiteral("x64")); // stays put when there is no such subfolder
    return bin;
}

void CGlobal::initDirectories()
{
    g_binaryBinDir = binDirFor(QCoreApplication::applicationDirPath());
    // Not cleaned on purpose: the application directory is written as "<bin>/..".
    g_binaryAppDir = QDir(g_binaryBinDir.absolutePath() + QStringLiteral("/.."));
    // Relative file names used from here on resolve against the bin directory.
    QDir::setCurrent(g_binaryBinDir.absolutePath());
}

int CGlobal::countProcessLines(const QByteArray &listing, const QString &name)
{
    const QByteArray needle = name.toUtf8();
    if (needle.isEmpty())
        return 0;
    int count = 0;
    for (const QByteArray &line : listing.split('\n')) {
        int from = 0;
        for (;;) {
            const int at = line.indexOf(needle, from);
            if (at < 0)
                break;
            const int after = at + needle.size();
            // The name must end at a space or at the line's end, while the text before it is not
            // checked: for "tarvo", the line "/opt/tarvo" counts and "tarvod" does not. The break
            // counts a line once at most.
            if (after == line.size() || line.at(after) == ' ') {
                ++count;
                break;
            }
            // A longer word does not settle the line: in "tarvod tarvo" the search goes on behind
            // the first hit and finds the second.
            from = after;
        }
    }
    return count;
}

int CGlobal::countProcesses(const QString &name)
{
    // The name is always a constant of the program, never a value from outside. What the
    // pipeline writes on standard error (ps in a pid namespace that shares its parent's /proc:
    // "fatal library error, lookup self") is no business of the console.
    const QByteArray command = "{ ps -efww | grep " + name.toUtf8()
                               + " | grep -v grep | tr -s ' ' | cut -d' ' -f8; } 2>/dev/null";
    // Runs of spaces are squeezed because cut takes each space as a field border. The eighth field
    // is the command word, so a name found only among the arguments does not count. If the pipe
    // cannot be opened, the result is 0, the same as no such process.
    FILE *pipe = ::popen(command.constData(), "r");
    if (!pipe)
        return 0;
    QByteArray listing;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        listing.append(buffer, static_cast<int>(got));
    ::pclose(pipe);
    return countProcessLines(listing, name);
}

bool CGlobal::isLegacyInstanceRunning()
{
    if (countProcesses(QLatin1String(g_legacyClientProcessName)) > 0) {
        printToConsole(QStringLiteral("An instance of TARVO 5.x is already running.\n"));
        return true;
    }
    return false;
}

void CGlobal::init()
{
    initTransferLibrary();

    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tarvo.invalid"));
    QCoreApplication::setApplicationName(QStringLiteral("TARVO-Binary"));

    // Conversions between QString and the local 8-bit encoding use UTF-8 from here on, whatever
    // the environment says.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    gp_logger = new CLogger(QStringLiteral("Global"), 1);
    gp_logger->setStyle(3);
    gp_logger->setColumnWidth(0, 30);
    gp_logger->setColumnWidth(1, 100);
    gp_logger->setDebug(true);
    if (!gp_logger->init()) {
        TARVO_LOG(3, g_strings.getError(ERR_67));
        exitProcess(-1);
    }

    setLanguage();

    if (!createSharedMemory()) {
        // No log file exists yet: the console is the only place this can be seen.
        TARVO_SAY(3, g_strings.getError(ERR_109));
        exitProcess(-1);
    }
}

QString CGlobal::languageFor(const QString &envValue, const QString &localeLanguageName)
{
    QString language = envValue;
    // The environment value wins when it is not empty. Otherwise the English language name is cut
    // to two letters: "Japanese" gives "ja", and "Chinese" gives "ch", which is returned as "cn".
    if (language.isEmpty())
        language = localeLanguageName.left(2).toLower();
    // The environment value is compared as it stands, in its own letter case; everything but these
    // two codes falls back to English.
    if (language != QLatin1String("ja") && language != QLatin1String("ch"))
        return QStringLiteral("en");
    return language == QLatin1String("ch") ? QStringLiteral("cn") : language;
}

void CGlobal::setLanguage()
{
    TARVO_LOG(3, QStringLiteral("CGlobal::setLanguage"));
    const QString localeName = QLocale::languageToString(QLocale::system().language());
    g_osLanguage = languageFor(QString::fromUtf8(qgetenv("JDU_LANGUAGE")), localeName);
    TARVO_LOG(3, QStringLiteral("Detected host OS language as \"%1\" ").arg(localeName));
}

void CGlobal::setMode(const QString &mode, const QString &legacyMode)
{
    g_mode = mode;
    g_legacy_mode = legacyMode;
}

bool CGlobal::isFutureDateTime(const QString &date, const QString &time)
{
    // Text that does not fit the pattern, or a day that does not exist such as 2030-02-30, gives
    // an invalid value and so false.
    const QDateTime when = QDateTime::fromString(date + QLatin1Char(' ') + time,
                                                 QStringLiteral("yyyy-MM-dd hh:mm"));
    // The parsed time has zero seconds, so the current minute is not in the future: at 09:30:20,
    // "09:30" gives false.
    return when.isValid() && when > QDateTime::currentDateTime();
}

} // namespace TarvoBinary
