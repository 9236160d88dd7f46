#include "runtime/global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTextStream>

#include "datamodel/tarvobinexception.h"
#include "messages/textfill.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// Both patterns are matched against the whole text, so "$" cannot accept a final
// line break.
const QRegularExpression &hostNamePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9-]*[a-zA-Z0-9])\\.)*"
        "([A-Za-z0-9]|[A-Za-z0-9][A-Za-z0-9-]*[A-Za-z0-9])$")));
    return pattern;
}

const QRegularExpression &displayNamePattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("^[A-Za-z0-9-_\\.() ]*$")));
    return pattern;
}

const int k_maxNameLength = 63;

// The first lines that open the private key files the node checks can use.
const char *const k_keyHeaders[] = {
    "SSH PRIVATE KEY FILE FORMAT 1.1",
    "-----BEGIN RSA PRIVATE KEY-----",
    "-----BEGIN DSA PRIVATE KEY-----",
};

// PEM headers that mark an enciphered key.
const char *const k_encryptionHeaders[] = {"Proc-Type:", "DEK-Info:"};

bool isDottedDigits(const QString &text)
{
    if (!text.contains(QLatin1Char('.')))
        return false;
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

[[noreturn]] void rejectName(const QString &error)
{
    TARVO_SAY(2, error);
    const QString hint = CGlobal::g_strings.getInfo(INFO_167);
    TARVO_SAY(0, hint);
    CGlobal::exitProcess(-1);
}

void reportError(const QString &error)
{
    TARVO_SAY(2, error);
}

} // namespace

bool CGlobal::isOptionToken(const QString word)
{
    return word.startsWith(g_doubleDashPrefix) || word.startsWith(g_dashPrefix);
}

bool CGlobal::isValueToken(const QString word)
{
    return !isOptionToken(word);
}

bool CGlobal::isValidHostName(const QString text)
{
    return hostNamePattern().match(text).hasMatch();
}

bool CGlobal::checkIPv4Address(const QString text)
{
    if (text.isEmpty())
        return false;
    QHostAddress address;
    const bool parsed = address.setAddress(text)
                        && address.protocol() == QAbstractSocket::IPv4Protocol;
    if (!parsed && isDottedDigits(text))
        throw CTarvoBinException(ERR_106, fillPlaceholders(g_strings.getError(ERR_106), {text}));
    return parsed;
}

bool CGlobal::isIPv6Address(const QString text)
{
    if (text.isEmpty())
        return false;
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool CGlobal::parseYesNo(const QString name, const QString value)
{
    static const struct {
        const char *word;
        bool answer;
    } k_words[] = {{"yes", true}, {"true", true}, {"no", false}, {"false", false}};
    const QString lowered = value.toLower();
    for (const auto &entry : k_words) {
        if (lowered == QLatin1String(entry.word))
            return entry.answer;
    }
    throw CTarvoBinException(ERR_75, fillPlaceholders(g_strings.getError(ERR_75), {value, name}));
}

void CGlobal::validateName(const QString value, const QString label)
{
    if (!displayNamePattern().match(value).hasMatch())
        rejectName(fillPlaceholders(g_strings.getError(ERR_252), {label}));
    if (value.length() > k_maxNameLength)
        rejectName(fillPlaceholders(g_strings.getError(ERR_253),
                                    {label, QString::number(k_maxNameLength)}));
}

bool CGlobal::checkSshKeyFile(const QString path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CTarvoBinException(ERR_224, fillPlaceholders(g_strings.getError(ERR_224), {path}));
    if (!info.isFile())
        throw CTarvoBinException(ERR_225, fillPlaceholders(g_strings.getError(ERR_225), {path}));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("Warnning: Cannot open file: %1"), {path}));
        return true;
    }
    QTextStream stream(&file);
    if (stream.atEnd())
        return true;

    const QString header = stream.readLine().trimmed();
    bool known = false;
    for (const char *line : k_keyHeaders)
        known = known || header == QLatin1String(line);
    if (!known)
        throw CTarvoBinException(ERR_226, fillPlaceholders(g_strings.getError(ERR_226), {path}));

    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        for (const char *marker : k_encryptionHeaders) {
            if (line.startsWith(QLatin1String(marker)))
                return true;
        }
    }
    return false;
}

bool CGlobal::resolveInputFilePath(QString &path)
{
    // Tested first: a bare-name rule below would otherwise turn an empty path into
    // the working directory, which always exists.
    if (path.isEmpty())
        return true;

    if (!path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'))) {
        const QDir current = QDir::current();
        if (QDir::currentPath().isEmpty() || !current.exists()) {
            reportError(g_strings.getError(ERR_165));
            return false;
        }
        path = current.absolutePath() + QLatin1Char('/') + path;
    }

    if (QFileInfo::exists(path))
        return true;
    // The word may be a switch with its secret, typed where the file name was expected.
    reportError(fillPlaceholders(g_strings.getError(ERR_166), {CSecretWords::forMessage(path)}));
    return false;
}

} // namespace TarvoBinary
