// Finding, unlocking and reading the legacy input file.

#include "app/manager.h"

#include <QByteArray>

#include <cstdio>

#include "app/inputfilecipher.h"
#include "datamodel/tarvobinexception.h"
#include "legacy/legacyoptions.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// A ciphered input file travels through m_inputFilePath as marker, key, '#' and path in one
// string. findInputFile builds that form and readInputFile takes it apart, so both must agree on
// it.
const QString k_keyMarker = QStringLiteral("Password#");

// A word's option name: without "--", else without "/" or "-"; bareIsName decides what
// a word without a prefix gives.
QString optionName(const QString &word, bool bareIsName)
{
    // The double dash has to be tested first; the single-dash case would turn "--inputfile" into
    // "-inputfile".
    if (word.startsWith(QLatin1String("--")))
        return word.mid(2);
    if (word.startsWith(QLatin1Char('/')) || word.startsWith(QLatin1Char('-')))
        return word.mid(1);
    return bareIsName ? word : QString();
}

// Whole names are compared, ignoring case. An empty name, which optionName gives for a bare word,
// matches none of the lists used here.
bool isOneOf(const QString &name, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isKeySpace(int key)
{
    return key == ' ' || key == '\t' || key == '\n' || key == '\r' || key == '\v' || key == '\f';
}

// One word from the terminal, unechoed; ended is set when the input closed first.
QString readKeyWord(bool &ended)
{
    QByteArray word;
    ended = false;
    // The key is held as an int so that EOF stays distinct from the byte values.
    int key = CGlobal::readConsoleChar();
    while (key != EOF && isKeySpace(key))
        key = CGlobal::readConsoleChar();
    while (key != EOF && !isKeySpace(key)) {
        word.append(static_cast<char>(key));
        key = CGlobal::readConsoleChar();
    }
    // A word cut short by the end of input still counts: "ab" followed by EOF returns "ab" with
    // ended false, and only a call that reads no byte of a word reports the end.
    ended = word.isEmpty() && key == EOF;
    return QString::fromUtf8(word);
}

// Thirty-two hexadecimal digits make the 16 bytes of an AES-128 key. Passing this test also means
// the word holds no '#', which readInputFile relies on to find the key's end.
bool isHexKey(const QString &word)
{
    if (word.size() != 32)
        return false;
    for (const QChar c : word) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

// The loose reading of a one-line file as Base64: strict decoding, whole quads only.
bool decodeBase64Line(const QString &line, QString &text)
{
    const QByteArray bytes = line.toLatin1();
    if (bytes.isEmpty() || bytes.size() % 4 != 0)
        return false;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(bytes, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isNull())
        return false;
    // The text stops at the first NUL byte, as it does for a deciphered file.
    const int end = decoded.decoded.indexOf('\0');
    text = QString::fromUtf8(end < 0 ? decoded.decoded : decoded.decoded.left(end));
    return true;
}

} // namespace

// Walks the words once, reading and parsing an input file where its switch stands and collecting
// the other words. What is left over then goes through the option tables. Returns 0 on success, -1
// when the file cannot be found or read, and otherwise the parser's own result.
int CManager::parseLegacyCommandLine(int argc, char **argv)
{
    storeArguments(argc, argv);
    // The reference taken below needs a parser, so this path relies on exitProcess not returning.
    if (!m_legacyOptionParser) {
        const QString message = QStringLiteral("m_legacyOptionParser is NULL");
        TARVO_SAY(0, message);
        CGlobal::exitProcess(-1);
    }
    CLegacyOptions &parser = *m_legacyOptionParser;

    for (int i = 1; i < argc; ++i) {
        const QString word = QString::fromUtf8(argv[i]);
        // Bare words give an empty name here, so a value that happens to read "inputfile" is
        // collected like other words.
        if (!isOneOf(optionName(word, false), {"inputfile", "inputfileenc"})) {
            parser.m_collectedArguments.append(word);
            continue;
        }
        parser.m_inputFileMode = true;
        // findInputFile scans the whole stored list, not just this word, and leaves its answer in
        // m_inputFilePath. Its -2 for a missing path also becomes -1 here.
        if (findInputFile(argc, m_arguments) != 0)
            return -1;
        if (readInputFile(m_inputFilePath) != 0)
            return -1;
        // A malformed or refused section ends the parse at once: a later input-file word
        // would otherwise hide it.
        const int result =
            parser.parseInputFile(&m_inputFile, &m_inputStream, &m_deleteInputFile, m_legacyCommandOptions);
        if (result != 0)
            return result;
        ++i; // the file's path
    }

    if (parser.m_inputFileMode)
        m_arguments = parser.m_collectedArguments;
    // Nothing is left to parse when the input file was the whole command line.
    if (m_arguments.isEmpty())
        return 0;
    parser.buildOptionTables();
    parser.buildOptionCategories();
    // The stored arguments still begin with the program path. The collected ones start from
    // argv[1], so removing their first entry would lose a real option.
    if (!parser.m_inputFileMode)
        m_arguments.removeFirst();
    return parser.parseCommandLine(m_arguments, m_legacyCommandOptions, &m_settings);
}

// Sets m_inputFilePath and m_deleteInputFile from the words. Returns 0 also when no input-file
// word occurs, -2 when its path is missing and -1 when the path cannot be resolved.
int CManager::findInputFile(int argc, const QStringList &args)
{
    // The smaller count keeps args.at() in range when the list is shorter than argc.
    const int count = qMin(argc, int(args.size()));
    for (int i = 1; i < count; ++i) {
        const QString name = optionName(args.at(i), true);
        if (isOneOf(name, {"deleteinputfile", "deleteinputfileenc"})) {
            m_deleteInputFile = true;
            continue;
        }
        const bool plain = isOneOf(name, {"inputfile"});
        const bool enciphered = isOneOf(name, {"inputfileenc"});
        if (!plain && !enciphered)
            continue;
        if (i + 1 >= count) {
            TARVO_SAY(2, fillPlaceholders(CGlobal::g_strings.getError(ERR_161), {name}));
            return -2;
        }
        // Stepping onto the path here keeps the loop from reading it as a switch.
        QString path = args.at(++i);
        if (!CGlobal::resolveInputFilePath(path))
            return -1;
        m_inputFilePath = path;
        // For the path "in.txt" and a key K this stores "Password#K#in.txt"; promptInputFileKey
        // supplies the second '#'.
        if (enciphered)
            m_inputFilePath = k_keyMarker + promptInputFileKey(path) + path;
    }
    return 0;
}

// Repeats until a valid key is typed and returns it with the separating '#' already attached.
// Throws CException when the input closes before a word.
QString CManager::promptInputFileKey(const QString &path)
{
    for (;;) {
        CGlobal::printToConsole(QStringLiteral("Enter the 32 character hex-coded key for the inputfile ") + path
                                + QStringLiteral("\n>\n"));
        bool ended = false;
        const QString word = readKeyWord(ended);
        // Asking again at a closed input would never end.
        if (ended)
            throw CException(fillPlaceholders(CGlobal::g_strings.getError(ERR_164), {path}));
        if (isHexKey(word))
            return word + QLatin1Char('#');
        CGlobal::printToConsole(QStringLiteral("Error::%1 characters entered, please enter exactly 32 characters long "
                                               "hex-coded key\n")
                                    .arg(word.size()));
    }
}

// Leaves m_inputStream at the start of readable text, whether that comes from the file or from
// m_inputFileText. Returns -1 when the file does not open and throws when deciphering fails.
int CManager::readInputFile(QString path)
{
    if (path.startsWith(k_keyMarker, Qt::CaseInsensitive)) {
        // With the marker's '#' at index 8, a 32-digit key fills 9 to 40, the second '#' is at 41
        // and the path starts at 42. Any later '#' belongs to the path.
        const int first = path.indexOf(QLatin1Char('#'));
        const int second = path.indexOf(QLatin1Char('#'), first + 1);
        const QString key = path.mid(first + 1, second - first - 1);
        const QString filePath = second < 0 ? QString() : path.mid(second + 1);

        m_inputFile.setFileName(filePath);
        if (!m_inputFile.open(QIODevice::ReadOnly)) {
            TARVO_SAY(2, fillPlaceholders(CGlobal::g_strings.getError(ERR_160), {filePath}));
            return -1;
        }
        const QByteArray content = m_inputFile.readAll();
        m_inputFile.close();
        QString text;
        if (!CInputFileCipher::decipher(content, key, text))
            throw CException(fillPlaceholders(CGlobal::g_strings.getError(ERR_164), {filePath}));
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_132), {filePath}));
        m_inputFileText = text;
        // The stream keeps a pointer to the string, so it must be given the member; the local text
        // is gone after the return.
        m_inputStream.setString(&m_inputFileText, QIODevice::ReadOnly);
        return 0;
    }

    m_inputFile.setFileName(path);
    if (!m_inputFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TARVO_SAY(2, fillPlaceholders(CGlobal::g_strings.getError(ERR_160), {path}));
        return -1;
    }
    m_inputStream.setDevice(&m_inputFile);
    const QString firstLine = m_inputStream.readLine();
    // Only a file of a single line is considered for Base64; a longer one is read as it stands.
    if (m_inputStream.atEnd()) {
        const int firstEquals = firstLine.indexOf(QLatin1Char('='));
        // A setting such as "a=b" has its first '=' inside the line and stays plain text. "QUJD"
        // has none and "QUI=" has it last, so both are tried as Base64. If decoding fails, the
        // line is still used as plain text.
        const bool looksEncoded = firstLine.endsWith(QLatin1String("==")) || firstEquals < 0
                                  || firstEquals == firstLine.size() - 1;
        QString decoded;
        if (looksEncoded && decodeBase64Line(firstLine, decoded)) {
            m_inputFileText = decoded;
            m_inputStream.setString(&m_inputFileText, QIODevice::ReadOnly);
        }
    }
    // Undoes the reading of the first line, for the file and the decoded string alike.
    m_inputStream.seek(0);
    return 0;
}

} // namespace TarvoBinary
