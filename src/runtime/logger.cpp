#include "runtime/logger.h"

#include "runtime/loggerprivate.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaType>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <pthread.h>

namespace {

struct CLevelRow
{
    int type;
    const char *name;
};

const CLevelRow s_levels[] = {
    {0, "[INFO]"},
    {1, "[WARN]"},
    {2, "[ERROR]"},
    {3, "[DEBUG]"},
};

const int s_debugLevel = 3;

} // namespace

CLogger::CLogger()
    : CLogger(QStringLiteral("General"), 0)
{
}

CLogger::CLogger(const QString &name, int mode)
    : m_name(name)
    , m_mode(mode)
{
}

CLogger::CLogger(const CLogger &other)
    : QObject()
    , m_name(other.m_name)
    , m_mode(other.m_mode)
    , m_style(other.m_style)
    , m_debug(other.m_debug)
{
    m_columnWidth[0] = other.m_columnWidth[0];
    m_columnWidth[1] = other.m_columnWidth[1];
}

CLogger &CLogger::operator=(const CLogger &other)
{
    if (this == &other)
        return *this;
    QMutexLocker locker(&m_mutex);
    m_name = other.m_name;
    m_mode = other.m_mode;
    m_debug = other.m_debug;
    if (mp_private) {
        emit closeWorker();
        // A synchronous writer has closed its files by now; the program's loop may never
        // run to carry out its deferred deletion.
        if (!mp_thread)
            delete mp_private;
    }
    mp_private = nullptr;
    mp_thread = nullptr;
    return *this;
}

CLogger::~CLogger()
{
    QMutexLocker locker(&m_mutex);
    if (!mp_private)
        return;
    if (mp_thread) {
        // The writer lives on the worker: it closes there after the entries queued before,
        // its deletion ends the thread, and the logger waits for that, so no entry is lost
        // and nothing outlives the logger. Without an application object the worker's loop
        // delivers nothing; the thread is then stopped and the writer closed here.
        QPointer<CLoggerPrivate> writer(mp_private);
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(mp_private, "slot_close", Qt::QueuedConnection);
        else
            mp_thread->quit();
        mp_thread->wait();
        delete writer.data();
        delete mp_thread;
    } else {
        mp_private->slot_close();
        delete mp_private;
    }
    mp_private = nullptr;
    mp_thread = nullptr;
}

void CLogger::setDebug(bool debug)
{
    m_debug = debug;
}

bool CLogger::isDebug() const
{
    return m_debug;
}

void CLogger::setStyle(int style)
{
    m_style = style;
}

int CLogger::style() const
{
    return m_style;
}

void CLogger::setColumnWidth(int index, int width)
{
    if (index == 0 || index == 1)
        m_columnWidth[index] = width;
}

int CLogger::columnWidth(int index) const
{
    return (index == 0 || index == 1) ? m_columnWidth[index] : 0;
}

QString CLogger::levelName(int type)
{
    for (const CLevelRow &row : s_levels) {
        if (row.type == type)
            return QLatin1String(row.name);
    }
    return QStringLiteral("UNKNOWN");
}

bool CLogger::init()
{
    QMutexLocker locker(&m_mutex);
    qRegisterMetaType<QFile *>("QFile*");

    mp_private = new CLoggerPrivate;
    mp_private->setStyle(m_style);
    mp_private->setColumnWidth(0, m_columnWidth[0]);
    mp_private->setColumnWidth(1, m_columnWidth[1]);

    if (m_mode == 0) {
        // A worker's loop delivers nothing without an application object: refuse rather
        // than hand out a logger that silently writes nothing.
        if (!QCoreApplication::instance()) {
            delete mp_private;
            mp_private = nullptr;
            return false;
        }
        mp_thread = new QThread;
        mp_private->moveToThread(mp_thread);
    }

    connect(this, &CLogger::postAddLog, mp_private, &CLoggerPrivate::slot_addFile);
    connect(this, &CLogger::postRemoveLog, mp_private, &CLoggerPrivate::slot_removeFile);
    connect(this, &CLogger::postToWorker, mp_private, &CLoggerPrivate::slot_logMessage);
    connect(this, &CLogger::closeWorker, mp_private, &CLoggerPrivate::slot_close);

    if (mp_thread) {
        // Direct: the thread object itself lives in the creating thread, whose loop may not run.
        connect(mp_private, &QObject::destroyed, mp_thread, &QThread::quit, Qt::DirectConnection);
        connect(mp_thread, &QThread::finished, mp_thread, &QObject::deleteLater);
        mp_thread->start(QThread::InheritPriority);
    }
    return true;
}

bool CLogger::addLogFile(QString filepath, QString title)
{
    if (filepath.isEmpty())
        return false;
    QMutexLocker locker(&m_mutex);
    if (!mp_private || mp_private->isRegistered(filepath))
        return false;
    QFile *file = CLoggerPrivate::openLogFile(filepath);
    if (!file)
        return false;
    if (mp_thread)
        file->moveToThread(mp_thread);
    emit postAddLog(filepath, title, file);
    return true;
}

void CLogger::removeLogFile(QString filepath)
{
    QMutexLocker locker(&m_mutex);
    emit postRemoveLog(filepath);
}

void CLogger::log(QString filenameid, int type, QByteArray sourceFile, int line, QString message, int velkLog)
{
    if (type == s_debugLevel && !m_debug)
        return;
    QMutexLocker locker(&m_mutex);
    if (!mp_private)
        return;
    // The line layout never writes the thread detail: it is made only for the others.
    const QString threadDetail = mp_private->writesThreadDetail()
                                     ? QStringLiteral("Thread id: %1").arg(qulonglong(pthread_self()))
                                     : QString();
    // The name read as UTF-8 up to a zero byte, and of it what QFileInfo::fileName gives,
    // the part after the last "/"; TARVO_LOG hands over that part already.
    const char *const path = sourceFile.constData();
    const char *const end = path + qstrnlen(path, uint(sourceFile.size()));
    const char *name = end;
    while (name > path && name[-1] != '/')
        --name;
    const QString fileDetail =
        QString::fromUtf8(name, int(end - name)) + QLatin1Char(':') + QString::number(line);
    emit postToWorker(filenameid, levelName(type), m_clock.now(), fileDetail, threadDetail, message, velkLog);
}

void CLogger::disconnectWorker()
{
    if (mp_private)
        disconnect(this, &CLogger::postToWorker, mp_private, &CLoggerPrivate::slot_logMessage);
}
