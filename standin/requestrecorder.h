#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <QList>
#include <QPair>

namespace TarvoStandin {

// Appends every request as one JSON line (method, path, target, headers, body) to the
// file a test names, so the test can assert what the client sent.
class CRequestRecorder
{
public:
    bool open(const QString &path, QString &error);
    void record(const QString &method, const QString &path, const QString &target,
                const QList<QPair<QString, QString>> &headers, const QByteArray &body);

private:
    QFile m_file;
    QMutex m_mutex;
};

} // namespace TarvoStandin
