#include "engine/logmask.h"

#include <QRegularExpression>
#include <QSet>

namespace TarvoBinary {

const QString CLogMask::g_maskText = QStringLiteral("******");

namespace {

// Secret names that carry none of the telltale words.
const QSet<QString> &explicitSecretNames()
{
    static const QSet<QString> names = {
        QStringLiteral("switch_enable"), QStringLiteral("switchb_enable"),
        QStringLiteral("key"), QStringLiteral("sessionid"), QStringLiteral("session_id"),
    };
    return names;
}

// Component-configuration parameters whose "value" attribute is a secret.
const QSet<QString> &secretParameterNames()
{
    static const QSet<QString> names = {
        QStringLiteral("orvaneplovanloginpasswd"),
        QStringLiteral("tovakdeftrapcommstr"),
        QStringLiteral("tovaklocalhostrocommstr"),
        QStringLiteral("tovaklocalhostrwcommstr"),
        QStringLiteral("tovakmgmtstationrocommstr"),
        QStringLiteral("tovakmgmtstationrwcommstr"),
        QStringLiteral("tovaktrapdestinationcommstr"),
    };
    return names;
}

QString unquoted(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2);
}

} // namespace

bool CLogMask::isSecretName(const QString &name)
{
    static const char *const words[] = {"password", "passphrase", "secret", "token", "commstr"};
    QString lower = name.toLower();
    const int colon = lower.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        lower = lower.mid(colon + 1);
    if (explicitSecretNames().contains(lower) || lower.endsWith(QLatin1String("_key")))
        return true;
    for (const char *word : words) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

QString CLogMask::maskBody(const QByteArray &body)
{
    const int zero = body.indexOf('\0');
    const QString text = QString::fromUtf8(zero >= 0 ? body.left(zero) : body);
    return maskUrl(maskJson(maskXml(text)));
}

QString CLogMask::maskUrl(const QString &text)
{
    static const QRegularExpression sessionPath(QStringLiteral("(/session/)[^/?#\\s]+/"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sessionQuery(QStringLiteral("(session_id=)[^&#\\s]*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(sessionPath, QStringLiteral("\\1") + g_maskText + QStringLiteral("/"));
    out.replace(sessionQuery, QStringLiteral("\\1") + g_maskText);
    return out;
}

QString CLogMask::maskXmlAttributes(const QString &tagName, const QString &attributes)
{
    static const QRegularExpression attribute(QStringLiteral("([^\\s=/>]+)(\\s*=\\s*)(\"[^\"]*\"|'[^']*')"));
    const bool isParam = tagName.compare(QLatin1String("param"), Qt::CaseInsensitive) == 0;
    bool secretParam = false;
    if (isParam) {
        auto it = attribute.globalMatch(attributes);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0
                && secretParameterNames().contains(unquoted(m.captured(3)).toLower()))
                secretParam = true;
        }
    }
    QString out;
    int last = 0;
    auto it = attribute.globalMatch(attributes);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const bool secret = isSecretName(name)
                            || (secretParam && name.compare(QLatin1String("value"), Qt::CaseInsensitive) == 0);
        if (!secret)
            continue;
        const QChar quote = m.captured(3).at(0);
        out += attributes.mid(last, m.capturedStart(3) - last) + quote + g_maskText + quote;
        last = m.capturedEnd(3);
    }
    return out + attributes.mid(last);
}

// Masks the content of secret elements (whatever it holds, up to the element's closing
// tag in any case, or to the end of a cut-off text) and secret attributes of every tag.
QString CLogMask::maskXml(const QString &text)
{
    static const QRegularExpression openTag(QStringLiteral("<([A-Za-z_][\\w.:-]*)([^<>]*)>"));
    QString out;
    int pos = 0;
    QRegularExpressionMatch m = openTag.match(text, pos);
    while (m.hasMatch()) {
        const QString name = m.captured(1);
        const QString attributes = m.captured(2);
        out += text.mid(pos, m.capturedStart(2) - pos) + maskXmlAttributes(name, attributes) + QLatin1Char('>');
        pos = m.capturedEnd(0);
        const bool selfClosing = attributes.endsWith(QLatin1Char('/'));
        if (!selfClosing && isSecretName(name)) {
            const QRegularExpression closeTag(QStringLiteral("</") + QRegularExpression::escape(name)
                                                  + QStringLiteral("\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch close = closeTag.match(text, pos);
            out += g_maskText;
            if (!close.hasMatch())
                return out;
            out += close.captured(0);
            pos = close.capturedEnd(0);
        }
        m = openTag.match(text, pos);
    }
    return out + text.mid(pos);
}

QString CLogMask::maskJson(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"(\\s*:\\s*)\"((?:[^\"\\\\]|\\\\.)*)\""));
    QString out;
    int last = 0;
    auto it = member.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecretName(m.captured(1)))
            continue;
        out += text.mid(last, m.capturedStart(3) - last) + g_maskText;
        last = m.capturedEnd(3);
    }
    return out + text.mid(last);
}

} // namespace TarvoBinary
