#pragma once

// A session of the stand-in engine for the benchmarks that run the client itself: one login
// through the client's transport, whose session id each client run then reuses through
// TARVO_SESSION_ID.

#include <QDir>
#include <QRegularExpression>
#include <QString>

#include "engine/httpconnection.h"
#include "runtime/global.h"

// Sets the transport up as a client run does (libcurl, the engine certificate of the build's
// assets beside binDir) and logs in to the stand-in listening on port: the session id it
// hands out, or an empty text. CGlobal::cleanUpTransferLibrary undoes the set-up.
inline QString startStandinSession(const QString &binDir, int port)
{
    TarvoBinary::CGlobal::initTransferLibrary();
    TarvoBinary::CGlobal::g_binaryAppDir = QDir(QDir::cleanPath(binDir + QStringLiteral("/..")));
    QByteArray reply;
    {
        TarvoBinary::CHttpConnection connection(false);
        connection.sendPostRequest(QStringLiteral("https://localhost:%1/Session/create").arg(port),
                                   "<japi><username>bench</username><password>bench</password></japi>", &reply);
    }
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("<sessionId>([^<]+)</sessionId>")).match(QString::fromUtf8(reply));
    return id.hasMatch() ? id.captured(1) : QString();
}
