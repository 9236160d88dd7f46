#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "runtime/loggerclock.h"

class QFile;
class QThread;
class CLoggerPrivate;

// Writes the program's log files. The writing is done by CLoggerPrivate, reached only
// through signal-slot connections, so that it can run on a worker thread (mode 0) or
// in the caller's thread (any other mode: each entry is on disk when log returns).
// Levels: 0 INFO, 1 WARN, 2 ERROR, 3 DEBUG.
class CLogger : public QObject
{
    Q_OBJECT
public:
    CLogger();
    CLogger(const QString &name, int mode);
    CLogger(const CLogger &other);
    CLogger &operator=(const CLogger &other);
    ~CLogger() override;

    void setDebug(bool debug);
    bool isDebug() const;
    // Style and widths are copied into the writer by init; set them before.
    void setStyle(int style);
    int style() const;
    void setColumnWidth(int index, int width);
    int columnWidth(int index) const;

    bool init();
    bool addLogFile(QString filepath, QString title);
    void removeLogFile(QString filepath);
    void log(QString filenameid, int type, QByteArray sourceFile, int line, QString message,
             int velkLog = 0);
    void disconnectWorker();

    static QString levelName(int type);

signals:
    void postToWorker(QString filenameid, QString type, QDateTime time, QString fileDetail,
                      QString threadDetail, QString Message, int velkLog = 0);
    void postRemoveLog(QString filepath);
    void postAddLog(QString, QString, QFile *);
    void closeWorker();

private:
    CLoggerPrivate *mp_private = nullptr;
    QThread *mp_thread = nullptr;
    QString m_name;
    int m_mode = 0;
    int m_style = 3;
    int m_columnWidth[2] = {33, 90};
    bool m_debug = false;
    QRecursiveMutex m_mutex;
    // Read and advanced under the mutex.
    CLoggerClock m_clock;
};
