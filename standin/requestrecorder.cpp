/*
 * Writes one JSON object per line to a log file. open must succeed before requests come in;
 * without it record returns at once. The object is built outside the lock and only the write is
 * under it, so lines from several threads do not mix.
 */
#include "requestrecorder.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace TarvoStandin {

bool CRequestRecorder::open(const QString &path, QString &error)
{
    m_file.setFileName(path);
    // Unbuffered sends each line to the file at once, so a reader need not wait for it to close;
    // Append keeps earlier lines.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void CRequestRecorder::record(const QString &method, const QString &path, const QString &target,
                              const QList<QPair<QString, QString>> &headers, const QByteArray &body,
                              const CRecordedPayload &payload)
{
    if (!m_file.isOpen())
        return;
    QJsonObject headerObject;
    // insert replaces, so of two headers with the same name the last one is kept.
    for (const auto &header : headers)
        headerObject.insert(header.first, header.second);
    QJsonObject line;
    line.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("method"), method);
    line.insert(QStringLiteral("path"), path);
    line.insert(QStringLiteral("target"), target);
    line.insert(QStringLiteral("headers"), headerObject);
    line.insert(QStringLiteral("body"), QString::fromUtf8(body));
    if (payload.stub && payload.error.isEmpty())
        line.insert(QStringLiteral("payload"), QString::fromUtf8(payload.clearText));
    else if (payload.stub)
        line.insert(QStringLiteral("payload_error"), payload.error);
    // Compact output escapes line breaks in the body, so one request stays on one line.
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    QMutexLocker lock(&m_mutex);
    m_file.write(text);
}

} // namespace TarvoStandin
