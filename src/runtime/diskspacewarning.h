#pragma once

#include <QString>

// The warning for a temp directory with less than 1 GB free (information 120 in MB,
// 121 in KB below 1 MB); empty with 1024 MB or more.
QString lowDiskSpaceText(const QString &directory, unsigned long long availableBytes);
