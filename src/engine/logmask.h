#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoBinary {

// Masks secrets in texts bound for the log: request and reply bodies (XML elements and
// attributes, JSON string values) and addresses that carry a session id. Only the log
// copy is masked; what is sent and handed back stays as it is.
class CLogMask
{
public:
    static const QString g_maskText;

    // A masked body that would outgrow TarvoLimits::g_maskedTextChars is not made: the body is
    // logged as k_tooLargeLine ("%1": the body's bytes).
    static const char k_tooLargeLine[];

    // The body read as UTF-8 up to its first zero byte, every secret masked, behind the
    // prefix, which is kept as it is: a log entry's heading costs no copy of a large body.
    // A body whose masked text would be too long gives the prefix and k_tooLargeLine.
    static QString maskBody(const QByteArray &body, const QString &prefix = QString());
    // The session id of "/session/<id>/" (any case) and of "session_id=" masked.
    static QString maskUrl(const QString &text);
    // Names under which a secret travels: passwords, pass phrases, secrets, tokens,
    // community strings, keys, enable passwords and the session id.
    static bool isSecretName(const QString &name);
    // A component-configuration parameter whose value is a secret: the agent's login
    // password, a community string, or a name isSecretName calls secret; any case.
    static bool isSecretParameterName(const QString &name);

private:
    // Each pass reads the text from from on and keeps what stands before it. The passes
    // that take the text by value mask it in place when they hold its only reference. A pass
    // whose result would outgrow TarvoLimits::g_maskedTextChars gives a null text.
    // The markup pass reads a body's text as it is decoded, a piece at a time.
    class CBodyText;
    static QString maskXml(CBodyText &body, int from);
    static QString maskJson(const QString &text, int from);
    static QString maskAddresses(QString text, int from);
    static QString maskSessionPath(QString text, int from);
    static QString maskSessionQuery(QString text, int from);
};

} // namespace TarvoBinary
