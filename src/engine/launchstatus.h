#pragma once

// The launch-status record that the engine service writes at the start of the shared
// segment while it starts. Header-only and Qt Core only: the stand-in engine of the tests
// writes the record with the same code the client reads it with.

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QtEndian>

class CEngineLaunchStatus
{
public:
    static constexpr const char *k_segmentKey = "tarvo_share_mem_binary_and_engine";
    static constexpr int k_segmentSize = 2048;
    static constexpr qint32 k_presentMarker = 1;
    static constexpr quint32 k_nullTextLength = 0xFFFFFFFFu;

    // Launch statuses the client tells apart; any other value is a failed launch.
    static constexpr qint32 k_noOutcomeYet = 0;
    static constexpr qint32 k_stillPreparing = 41;
    static constexpr qint32 k_databaseCopyFailed = 42;

    qint32 marker = 0;
    qint32 status = 0;
    QString text;

    // The record in data-stream form (big-endian, the Qt 5.6 stream version).
    QByteArray toBytes() const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_6);
        out << marker << status << text;
        return bytes;
    }

    // Reads a record from the bytes of a segment. False when not even the marker is
    // there. The status and text are read only behind the present marker; a text whose
    // length is odd, runs past the end of the bytes or is the null text reads as empty,
    // and the status before it still counts.
    static bool fromBytes(const QByteArray &bytes, CEngineLaunchStatus &record)
    {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_6);
        in >> record.marker;
        if (in.status() != QDataStream::Ok)
            return false;
        if (record.marker != k_presentMarker)
            return true;
        in >> record.status;
        record.text.clear();
        if (in.status() != QDataStream::Ok) {
            record.status = 0;
            return true;
        }
        quint32 length = 0;
        in >> length;
        const qint64 textStart = 12;
        if (in.status() != QDataStream::Ok || length == k_nullTextLength || (length & 1u) != 0
            || length > static_cast<quint64>(bytes.size() - textStart))
            return true;
        const char *data = bytes.constData() + textStart;
        const int units = static_cast<int>(length / 2);
        record.text.resize(units);
        for (int i = 0; i < units; ++i)
            record.text[i] = QChar(qFromBigEndian<quint16>(data + 2 * i));
        return true;
    }
};
