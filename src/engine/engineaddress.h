#pragma once

#include <QString>

class CSessionSettings;

namespace TarvoBinary {

// Every engine address of the client is formed here. Texts that come from outside (the
// session id, a command or task name, query values) are percent-encoded, so a "/", "?"
// or "#" inside them cannot change which address receives the request; an IPv6 host is
// written in brackets. Ordinary ids, names and hosts come out byte for byte as typed.
class CEngineAddress
{
public:
    // scheme + "://" + host + ":" + port; an IPv6 literal host in brackets.
    static QString origin(const QString &host, const QString &port, const QString &scheme = QStringLiteral("https"));
    // origin(host, SSL port) + path; the path is fixed text joined with segment() pieces.
    static QString engineUrl(const CSessionSettings &settings, const QString &path);
    // engineUrl with sessionPrefix ("/session/" or "/Session/") + the encoded session id + tail.
    static QString sessionUrl(const CSessionSettings &settings, const QString &tail,
                              const QString &sessionPrefix = QStringLiteral("/session/"));
    // The session's command address: ".../session/<id>/Complex/<name>".
    static QString complexUrl(const CSessionSettings &settings, const QString &name);
    // One path segment taken from outside.
    static QString segment(const QString &text);
    // One query value taken from outside (the browser address's session id, mode, language).
    static QString queryValue(const QString &text);
};

} // namespace TarvoBinary
