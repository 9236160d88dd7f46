#pragma once

// The transport of the benchmarks set up as in a client run: libcurl initialised, the engine
// certificate of the build's assets trusted, and the program logger (synchronous, line layout,
// DEBUG on) writing to one log file.

#include <QDir>
#include <QString>

#include "engine/httpconnection.h"
#include "runtime/global.h"

inline void startClientTransport(const QString &binDir, const QString &logPath, const QString &title)
{
    using TarvoBinary::CGlobal;
    TarvoBinary::CGlobal::initTransferLibrary();
    CGlobal::g_binaryAppDir = QDir(QDir::cleanPath(binDir + QStringLiteral("/..")));
    CGlobal::gp_logger = new CLogger(QStringLiteral("Global"), 1);
    CGlobal::gp_logger->setStyle(3);
    CGlobal::gp_logger->setDebug(true);
    CGlobal::gp_logger->init();
    CGlobal::g_gLogFilepath = logPath;
    CGlobal::gp_logger->addLogFile(logPath, title);
}

inline void stopClientTransport()
{
    using TarvoBinary::CGlobal;
    delete CGlobal::gp_logger;
    CGlobal::gp_logger = nullptr;
    TarvoBinary::CGlobal::cleanUpTransferLibrary();
}
