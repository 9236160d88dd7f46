#include "runtime/global.h"

#include <QTextCodec>

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace TarvoBinary {

namespace {

const int k_lineFeed = 10;
const int k_tab = 9;
const int k_delete = 127;

// Raw bytes go through the same C stream as printToConsole, so the order holds.
void writeRaw(const char *bytes, size_t size)
{
    std::fwrite(bytes, 1, size, stdout);
    std::fflush(stdout);
}

} // namespace

void CGlobal::printToConsole(const QString text)
{
    // The bytes a fresh text stream on standard output would write: the locale codec, no
    // byte order mark, a state of its own per call; then written and flushed at once, so
    // prompts and engine output keep their order with it.
    QTextCodec *const codec = QTextCodec::codecForLocale();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec ? codec->fromUnicode(text.constData(), text.size(), &state) : text.toLatin1();
    writeRaw(bytes.constData(), size_t(bytes.size()));
}

int CGlobal::readConsoleChar()
{
    // On a pipe or a closed input the attribute calls fail and change nothing.
    termios saved{};
    const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (haveTerminal)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? byte : EOF;
}

QString CGlobal::readConsoleLine(QString prompt, bool echo, bool *endOfInput)
{
    printToConsole(prompt);
    QByteArray line;
    bool ended = false;
    for (;;) {
        const int key = readConsoleChar();
        if (key == EOF) {
            ended = true; // what was typed so far is the answer
            break;
        }
        if (key == k_lineFeed)
            break;
        if (key == k_tab)
            continue;
        if (key == k_delete) {
            if (!line.isEmpty()) {
                line.chop(1);
                if (echo)
                    writeRaw("\b \b", 3);
            }
            continue;
        }
        const char byte = static_cast<char>(key);
        line.append(byte);
        if (echo)
            writeRaw(&byte, 1);
    }
    writeRaw("\n", 1);
    if (endOfInput)
        *endOfInput = ended;
    return QString::fromUtf8(line.constData()); // stops at a typed NUL
}

QString CGlobal::promptUser(QString prompt)
{
    if (prompt.isEmpty())
        prompt = QStringLiteral("User: ");
    return readConsoleLine(prompt, true).trimmed();
}

QString CGlobal::promptPassword(QString prompt)
{
    if (prompt.isEmpty())
        prompt = QStringLiteral("Password: ");
    return readConsoleLine(prompt, false).trimmed();
}

bool CGlobal::askYesNo(QString prompt, bool *answered)
{
    for (;;) {
        bool ended = false;
        const QString answer = readConsoleLine(prompt, true, &ended).trimmed();
        // A closed input is no answer: only a typed empty line means yes.
        const bool emptyYes = answer.isEmpty() && !ended;
        if (emptyYes || answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
            || answer.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0) {
            if (answered)
                *answered = true;
            return true;
        }
        if (answer.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0
            || answer.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0) {
            if (answered)
                *answered = true;
            return false;
        }
        if (ended) {
            if (answered)
                *answered = false;
            return false;
        }
        printToConsole(g_strings.getInfo(INFO_116) + QStringLiteral("\n"));
    }
}

} // namespace TarvoBinary
