// The input file: its lines become the words of the legacy command line, its target
// blocks a copy of the block's words per host, its "[COMPONENT_CONFIG" sections records
// of the executor. No line or value of the file reaches a message or the log; an error
// names a key at most.

#include "legacy/legacyoptions.h"

#include <QFile>
#include <QTextStream>

#include "legacy/legacycommandoptions.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_componentSection = "[COMPONENT_CONFIG";
const char *const k_componentSectionEnd = "[END_COMPONENT_CONFIG]";
const char *const k_targetBlock = "[Targets]";
const char *const k_groupSection = "[Group]";
const char *const k_blockEnd = "[End]";
const QString k_useSshKeyWord = QStringLiteral("/use_sshkey");
const QString k_passwordWord = QStringLiteral("/password");

// Keys whose values pass whole: lists the engine splits itself, secrets and free texts,
// where a comma or a blank is part of the value.
const char *const k_wholeValueKeys[] = {
    "devicelist",     "rebootlist",       "pwd",           "supassword",      "vcenter_password",
    "ebrinpwd",       "ebrinpassword",    "unc_password",  "switch_password", "switch_enable",
    "switchb_password", "switchb_enable", "vemra_password", "encryption_key", "rebootmessage",
    "installsetdescription",
};

bool isKey(const QString &key, const char *word)
{
    return key.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool beginsWith(const QString &line, const char *marker)
{
    return line.startsWith(QLatin1String(marker), Qt::CaseInsensitive);
}

bool isYes(const QString &value)
{
    return isKey(value, "Yes");
}

bool isNo(const QString &value)
{
    return isKey(value, "No");
}

bool isSkipped(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("//"));
}

// The key is the text before the first "=", the value all text after it, both trimmed;
// a line without "=" is all key.
void splitLine(const QString &line, QString &key, QString &value)
{
    const int equals = line.indexOf(QLatin1Char('='));
    key = (equals < 0 ? line : line.left(equals)).trimmed();
    value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
}

// A malformed or refused section: the error and the pointer to the legacy help.
int refuseSection(ErrorNumber error)
{
    TARVO_SAY(2, CGlobal::g_strings.getError(error));
    TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_167));
    return -1;
}

// The component a section header names: the text between its first and second "=",
// trimmed, then cut before its first "]". Empty when the header names none.
QString componentOfHeader(const QString &header)
{
    const int first = header.indexOf(QLatin1Char('='));
    if (first < 0)
        return QString();
    const int second = header.indexOf(QLatin1Char('='), first + 1);
    QString name = header.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed();
    const int bracket = name.indexOf(QLatin1Char(']'));
    return bracket < 0 ? name : name.left(bracket);
}

void fileParameter(CLegacyCommandOptions *executor, const QString &component, const QString &parameter,
                   const QStringList &lines)
{
    if (!executor)
        return;
    CLegacyOptionRecord record;
    record.name = parameter;
    record.component = component;
    record.data = lines.join(QLatin1Char('\n'));
    executor->m_componentConfigOptions.append(record);
}

// The rest of a "[COMPONENT_CONFIG" section after its header; 0 at its closing line.
int readComponentSection(const QString &header, QTextStream &stream, CLegacyCommandOptions *executor)
{
    // Its parameters would reach the engine without a component, their data lost unseen.
    const QString component = componentOfHeader(header);
    if (component.isEmpty() || stream.atEnd())
        return refuseSection(ERR_168);
    QString line = CLegacyOptions::normalizeWhitespace(stream.readLine());
    if (beginsWith(line, k_componentSectionEnd))
        return refuseSection(ERR_168);
    QString parameter;
    QStringList lines;
    for (;;) {
        if (line.startsWith(QLatin1String("[<")) && line.endsWith(QLatin1String(">]"))) {
            if (!parameter.isEmpty()) {
                fileParameter(executor, component, parameter, lines);
                lines.clear();
            }
            parameter = CLegacyOptions::stripEnclosing(line, QStringLiteral("[<"), QStringLiteral(">]"));
        } else {
            lines.append(line);
        }
        if (stream.atEnd())
            return refuseSection(ERR_168);
        line = CLegacyOptions::normalizeWhitespace(stream.readLine());
        if (beginsWith(line, k_componentSectionEnd))
            break;
    }
    if (!parameter.isEmpty())
        fileParameter(executor, component, parameter, lines);
    return 0;
}

} // namespace

QString CLegacyOptions::keyForMessage(const QString &key)
{
    // A line of a binary file or one of many megabytes is no key a terminal should get.
    const int shownLength = 64;
    QString shown;
    int length = 0;
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char(':'))
            break;
        if (length == shownLength)
            return shown.toUpper() + QStringLiteral("...");
        ++length;
        if (c.isHighSurrogate() && i + 1 < key.size() && key.at(i + 1).isLowSurrogate()) {
            shown.append(c).append(key.at(++i));
            continue;
        }
        const QChar::Category category = c.category();
        shown.append(category == QChar::Other_Control || category == QChar::Other_Surrogate ? QChar(QLatin1Char('?'))
                                                                                              : c);
    }
    return shown.toUpper();
}

QString CLegacyOptions::optionForInputFileKey(const QString &key, QString &value)
{
    const bool flag = isYes(value) || isNo(value);
    const QMap<QString, QString> &keys = flag ? m_inputFileFlagKeys : m_inputFileValueKeys;
    const auto found = keys.constFind(key.toLower());
    if (found == keys.constEnd())
        refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_190), {keyForMessage(key)}));
    if (flag && isNo(value) && found.value() == QLatin1String("/save_install_set"))
        value = QStringLiteral("No_Default");
    return found.value();
}

bool CLegacyOptions::expandCommaList(const QString &key, const QString &value)
{
    if (!value.contains(QLatin1Char(',')))
        return false;
    for (const char *whole : k_wholeValueKeys) {
        if (isKey(key, whole))
            return false;
    }
    QString items = value;
    items.remove(QLatin1Char(' '));
    const QStringList parts = items.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    for (QString part : parts) {
        const QString option = optionForInputFileKey(key, part);
        m_collectedArguments.append(option);
        m_collectedArguments.append(part);
    }
    return true;
}

int CLegacyOptions::parseInputFile(QIODevice *file, QTextStream *stream, bool *deleteAfterRead,
                                   CLegacyCommandOptions *executor)
{
    buildInputFileKeyMaps();
    // A plain pair: the option word unless the value is "No", then the value unless it
    // is "Yes" or "No".
    const auto appendPair = [this](const QString &key, QString value, QStringList &words) {
        const QString option = optionForInputFileKey(key, value);
        if (!isNo(value))
            words.append(option);
        if (!isYes(value) && !isNo(value))
            words.append(value);
    };

    bool sshKey = false;
    while (stream && !stream->atEnd()) {
        const QString line = normalizeWhitespace(stream->readLine());
        if (isSkipped(line))
            continue;
        QString key;
        QString value;
        splitLine(line, key, value);
        if (handleComponentConfigKey(key, value, executor) || expandCommaList(key, value))
            continue;
        if (isKey(key, "skiptarget")) {
            if (isNo(value))
                m_collectedArguments.append(optionForInputFileKey(key, value));
            continue;
        }
        if (isKey(key, "usesshkey")) {
            sshKey = true;
            continue;
        }
        if (isKey(key, "sourcepath")
            && (value.startsWith(QLatin1Char('\\')) || value.startsWith(QLatin1String("\"\\"))) && executor)
            executor->m_networkLocation = true;

        if (beginsWith(line, k_componentSection)) {
            if (readComponentSection(line, *stream, executor) != 0)
                return -1;
            continue;
        }
        if (beginsWith(line, k_groupSection))
            return refuseSection(ERR_251);
        if (!beginsWith(line, k_targetBlock)) {
            appendPair(key, value, m_collectedArguments);
            continue;
        }

        QStringList hosts;
        QStringList blockWords;
        for (;;) {
            if (stream->atEnd())
                return refuseSection(ERR_168);
            const QString blockLine = normalizeWhitespace(stream->readLine());
            if (isSkipped(blockLine))
                continue;
            if (beginsWith(blockLine, k_blockEnd))
                break;
            splitLine(blockLine, key, value);
            if (isKey(key, "host")) {
                if (isKey(value, "localhost"))
                    value = QStringLiteral("localhost");
                hosts.append(optionForInputFileKey(key, value));
                hosts.append(value);
            } else if (isKey(key, "privatekeyfile") || isKey(key, "passphrase")) {
                if (sshKey && !blockWords.contains(k_useSshKeyWord))
                    blockWords.append(k_useSshKeyWord);
                blockWords.append(key + QLatin1Char('=') + value);
            } else {
                appendPair(key, value, blockWords);
            }
        }
        if (blockWords.contains(k_useSshKeyWord) && blockWords.contains(k_passwordWord)) {
            TARVO_SAY(2, CGlobal::g_strings.getError(ERR_228));
            CGlobal::exitProcess(-2);
        }
        for (int i = 0; i + 1 < hosts.size(); i += 2)
            m_collectedArguments << hosts.at(i) << hosts.at(i + 1) << blockWords;
    }

    if (deleteAfterRead && *deleteAfterRead) {
        auto *inputFile = qobject_cast<QFile *>(file);
        if (!inputFile || !inputFile->remove())
            TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_133));
    }
    return 0;
}

} // namespace TarvoBinary
