#pragma once

// The program's logger as the program sets it up (synchronous, line layout, its column
// widths, DEBUG on) writing to one log file.

#include <QString>

#include "runtime/logger.h"

inline CLogger *newProgramLogger(const QString &path)
{
    auto *logger = new CLogger(QStringLiteral("Global"), 1);
    logger->setStyle(3);
    logger->setColumnWidth(0, 30);
    logger->setColumnWidth(1, 100);
    logger->setDebug(true);
    logger->init();
    logger->addLogFile(path, QStringLiteral("bench"));
    return logger;
}
