#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class QFile;

// The writer behind CLogger: owns the open log files and lays out the entries.
class CLoggerPrivate : public QObject
{
    Q_OBJECT
public:
    CLoggerPrivate();
    ~CLoggerPrivate() override;

    void setStyle(int style);
    void setColumnWidth(int index, int width);
    // Whether the writer's layout writes the thread detail (the block and table layouts).
    bool writesThreadDetail() const;

    static QStringList wrapText(QString text, int width, bool boxed);
    // A message whose entry would take more than TarvoLimits::g_logEntryBytes is written as
    // k_tooLargeLine ("%1": its characters).
    static const char k_tooLargeLine[];
    // Opens a log file for appending: created 0600, a link or anything but a regular file
    // in its place is refused. Null when it cannot be opened.
    static QFile *openLogFile(const QString &path);
    bool isRegistered(const QString &logid) const;
    // The time stamp of banners and entries, the same on every machine.
    static QString formatTime(const QDateTime &time);

public slots:
    void slot_logMessage(QString filenameid, QString type, QDateTime time, QString fileDetail,
                         QString threadDetail, QString Message, int velkLog = 0);
    void slot_addFile(QString logid, QString title, QFile *file);
    void slot_removeFile(QString filepath);
    void slot_close();
    void slot_processEvents();

private:
    void writeTableEntry(QFile *file, const QString &type, const QDateTime &time,
                         const QString &fileDetail, const QString &threadDetail,
                         const QString &message);
    void writeBlockEntry(QFile *file, const QString &type, const QDateTime &time,
                         const QString &fileDetail, const QString &threadDetail,
                         const QString &message);
    void writeLineEntry(QFile *file, const QString &type, const QDateTime &time,
                        const QString &fileDetail, const QString &threadDetail,
                        const QString &message);
    void closeAll();

    QHash<QString, QFile *> m_files;
    // The registry is also read by CLogger::addLogFile from the caller's thread.
    mutable QMutex m_filesLock;
    int m_columnWidth[2] = {33, 90};
    int m_style = 3;
};
