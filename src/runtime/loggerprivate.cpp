#include "runtime/loggerprivate.h"

#include "buildversion.h"
#include "runtime/loggerclock.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QStringView>
#include <QThread>

#include <initializer_list>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int s_lineWidth = 250;
const int s_blockWidth = 100;

// The build identifier of the banner: release, quoted build number, revision, platform.
const char s_buildIdentifier[] = TARVO_RELEASE ".\"" TARVO_BUILD_NUMBER "\"." TARVO_SOURCE_REVISION ".x64";

QString bannerRow(const QString &text, int width)
{
    return (QStringLiteral("*          ") + text).leftJustified(width - 1, QLatin1Char(' ')) +
           QStringLiteral("*\n");
}

// Calls take with each piece of every line of text, n characters at most, trimmed. A line of
// many megabytes is cut in place and read once.
template <class F>
void forEachPiece(const QString &text, int n, F take)
{
    int lineStart = 0;
    for (;;) {
        int lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        int at = lineStart;
        do {
            const int length = qMin(n, lineEnd - at);
            take(QStringRef(&text, at, length).trimmed());
            at += length;
        } while (at < lineEnd);
        if (lineEnd == text.size())
            break;
        lineStart = lineEnd + 1;
    }
}

// Appends the text in UTF-8, the bytes QString::toUtf8 gives (a lone surrogate becomes
// "?"), straight into the entry instead of into a buffer of its own.
void appendUtf8(QByteArray &out, QStringView text)
{
    const ushort *src = reinterpret_cast<const ushort *>(text.data());
    const ushort *const end = src + text.size();
    int used = out.size();
    out.resize(used + int(text.size()));
    char *dst = out.data() + used;
#ifdef __SSE2__
    // Eight ASCII code units at a time, as the library's own encoder does.
    const __m128i nonAscii = _mm_set1_epi16(short(0xff80));
    for (; end - src >= 8; src += 8, dst += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), _mm_setzero_si128())) != 0xffff)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(units, units));
    }
#endif
    while (src < end && *src < 0x80)
        *dst++ = char(*src++);
    if (src == end)
        return;
    // From the first other character on, up to three bytes a code unit.
    used = int(dst - out.data());
    out.resize(used + int(end - src) * 3);
    dst = out.data() + used;
    while (src < end) {
        const ushort c = *src++;
        if (c < 0x80) {
            *dst++ = char(c);
        } else if (c < 0x800) {
            *dst++ = char(0xc0 | (c >> 6));
            *dst++ = char(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *dst++ = char(0xe0 | (c >> 12));
            *dst++ = char(0x80 | ((c >> 6) & 0x3f));
            *dst++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && src < end && QChar::isLowSurrogate(*src)) {
            const uint code = QChar::surrogateToUcs4(c, *src++);
            *dst++ = char(0xf0 | (code >> 18));
            *dst++ = char(0x80 | ((code >> 12) & 0x3f));
            *dst++ = char(0x80 | ((code >> 6) & 0x3f));
            *dst++ = char(0x80 | (code & 0x3f));
        } else {
            *dst++ = '?';
        }
    }
    out.resize(int(dst - out.data()));
}

// The entry's header, then the message's pieces one a line, in one UTF-8 buffer: a message
// of many megabytes is never held twice in UTF-16 nor once more per piece.
QByteArray wrappedEntry(std::initializer_list<QStringView> header, const QString &message, int width)
{
    QByteArray entry;
    int headerSize = 0;
    for (QStringView part : header)
        headerSize += int(part.size());
    entry.reserve(headerSize + message.size() + message.size() / width + 2);
    for (QStringView part : header)
        appendUtf8(entry, part);
    forEachPiece(message, width, [&](const QStringRef &piece) {
        appendUtf8(entry, piece);
        entry += '\n';
    });
    return entry;
}

// Results of writes are not looked at: a full disk or a vanished file loses the entry,
// the run goes on. Each entry is one write: the file is unbuffered.
void writeText(QFile *file, const QByteArray &text)
{
    file->write(text);
}

void writeText(QFile *file, const QString &text)
{
    writeText(file, text.toUtf8());
}

} // namespace

CLoggerPrivate::CLoggerPrivate() = default;

CLoggerPrivate::~CLoggerPrivate()
{
    closeAll();
}

void CLoggerPrivate::setStyle(int style)
{
    m_style = style;
}

void CLoggerPrivate::setColumnWidth(int index, int width)
{
    if (index == 0 || index == 1)
        m_columnWidth[index] = width;
}

bool CLoggerPrivate::writesThreadDetail() const
{
    return m_style == 1 || m_style == 2;
}

QString CLoggerPrivate::formatTime(const QDateTime &time)
{
    // Month names and am/pm in English whatever the machine's locale.
    return CLoggerClock::format(time);
}

QStringList CLoggerPrivate::wrapText(QString text, int width, bool boxed)
{
    QStringList pieces;
    // Too narrow a column still gets one character a piece rather than no progress.
    const int n = qMax(1, boxed ? width - 4 : width);
    forEachPiece(text, n, [&](const QStringRef &piece) {
        if (boxed)
            pieces.append(QStringLiteral("| ") + piece.toString().leftJustified(n, QLatin1Char(' ')) + QStringLiteral(" |"));
        else
            pieces.append(piece.toString());
    });
    return pieces;
}

QFile *CLoggerPrivate::openLogFile(const QString &path)
{
    // Log files hold request bodies and engine addresses: owner only, and never through
    // a link someone planted in their place. A FIFO or device there would hang or
    // misdirect the writes, so only a regular file is taken.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    auto *file = new QFile(path);
    if (!file->open(fd, QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        delete file;
        return nullptr;
    }
    return file;
}

bool CLoggerPrivate::isRegistered(const QString &logid) const
{
    QMutexLocker locker(&m_filesLock);
    return m_files.contains(logid);
}

void CLoggerPrivate::slot_logMessage(QString filenameid, QString type, QDateTime time, QString fileDetail,
                                     QString threadDetail, QString Message, int velkLog)
{
    Q_UNUSED(velkLog)
    QFile *file = nullptr;
    {
        QMutexLocker locker(&m_filesLock);
        file = m_files.value(filenameid);
    }
    if (!file)
        return;
    switch (m_style) {
    case 1:
        writeTableEntry(file, type, time, fileDetail, threadDetail, Message);
        break;
    case 2:
        writeBlockEntry(file, type, time, fileDetail, threadDetail, Message);
        break;
    default:
        writeLineEntry(file, type, time, fileDetail, threadDetail, Message);
        break;
    }
}

void CLoggerPrivate::slot_addFile(QString logid, QString title, QFile *file)
{
    if (logid.isEmpty() || !file)
        return;
    if (isRegistered(logid)) {
        delete file;
        return;
    }
    const int width = m_columnWidth[0] + m_columnWidth[1];
    const QString stars = QString(width, QLatin1Char('*')) + QLatin1Char('\n');
    QString banner = stars;
    banner += bannerRow(title, width);
    banner += bannerRow(formatTime(QDateTime::currentDateTime()), width);
    banner += bannerRow(QStringLiteral("TARVO Version: ") + QLatin1String(s_buildIdentifier), width);
    banner += stars;
    writeText(file, banner);

    QMutexLocker locker(&m_filesLock);
    m_files.insert(logid, file);
}

void CLoggerPrivate::slot_removeFile(QString filepath)
{
    QFile *file = nullptr;
    {
        QMutexLocker locker(&m_filesLock);
        file = m_files.take(filepath);
    }
    if (file) {
        file->close();
        delete file;
    }
}

void CLoggerPrivate::slot_close()
{
    closeAll();
    deleteLater();
}

void CLoggerPrivate::slot_processEvents()
{
    QThread *own = thread();
    if (own && own->eventDispatcher())
        own->eventDispatcher()->processEvents(QEventLoop::ProcessEventsFlags());
}

void CLoggerPrivate::closeAll()
{
    QHash<QString, QFile *> files;
    {
        QMutexLocker locker(&m_filesLock);
        files.swap(m_files);
    }
    for (QFile *file : qAsConst(files)) {
        if (file) {
            file->close();
            delete file;
        }
    }
}

void CLoggerPrivate::writeLineEntry(QFile *file, const QString &type, const QDateTime &time,
                                    const QString &fileDetail, const QString &threadDetail,
                                    const QString &message)
{
    Q_UNUSED(threadDetail)
    writeText(file, wrappedEntry({type, u" :: ", formatTime(time), u" :: [", fileDetail, u"] :: "}, message,
                                 s_lineWidth));
    file->flush();
}

void CLoggerPrivate::writeBlockEntry(QFile *file, const QString &type, const QDateTime &time,
                                     const QString &fileDetail, const QString &threadDetail,
                                     const QString &message)
{
    writeText(file, wrappedEntry({type, u" ", formatTime(time), u" ", fileDetail, u"  ", threadDetail,
                                  u"\n-- Message --\n"},
                                 message, s_blockWidth));
    file->flush();
}

void CLoggerPrivate::writeTableEntry(QFile *file, const QString &type, const QDateTime &time,
                                     const QString &fileDetail, const QString &threadDetail,
                                     const QString &message)
{
    const int w0 = m_columnWidth[0];
    const int w1 = m_columnWidth[1];
    QStringList column0 = wrapText(type, w0, true);
    column0 += wrapText(formatTime(time), w0, true);
    column0 += wrapText(fileDetail, w0, true);
    column0 += wrapText(threadDetail, w0, true);
    const QStringList column1 = wrapText(message, w1, true);
    const QString blank0 = wrapText(QString(), w0, true).constFirst();
    const QString blank1 = wrapText(QString(), w1, true).constFirst();

    QString entry;
    const int rows = qMax(column0.size(), column1.size());
    for (int row = 0; row < rows; ++row) {
        entry += (row < column0.size() ? column0.at(row) : blank0) +
                 (row < column1.size() ? column1.at(row) : blank1) + QLatin1Char('\n');
    }
    entry += QString(w0 + w1, QLatin1Char('=')) + QLatin1Char('\n');
    writeText(file, entry);
    file->flush();
}
