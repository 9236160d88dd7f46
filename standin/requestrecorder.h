#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <QList>
#include <QPair>

namespace TarvoStandin {

// Appends every request as one JSON line (method, path, target, headers, body) to the
// file a test names, so the test can assert what the client sent; a payload stub's line
// also holds "payload" (the deciphered file) or "payload_error".
// The payload file a stub request stood for: its clear text, or why it could not be read.
struct CRecordedPayload
{
    bool stub = false;
    QByteArray clearText;
    QString error;
};

class CRequestRecorder
{
public:
    bool open(const QString &path, QString &error);
    void record(const QString &method, const QString &path, const QString &target,
                const QList<QPair<QString, QString>> &headers, const QByteArray &body,
                const CRecordedPayload &payload = CRecordedPayload());

private:
    QFile m_file;
    QMutex m_mutex;
};

} // namespace TarvoStandin
