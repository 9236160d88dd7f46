#include "runtime/loggerprivate.h"

#include "buildversion.h"
#include "datamodel/budget.h"
#include "datamodel/limits.h"
#include "runtime/loggerclock.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QStringView>
#include <QThread>

#include <initializer_list>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int s_lineWidth = TarvoLimits::k_logLineChars;
const int s_blockWidth = 100;

// The build identifier of the banner: release, quoted build number, revision, platform.
const char s_buildIdentifier[] = TARVO_RELEASE ".\"" TARVO_BUILD_NUMBER "\"." TARVO_SOURCE_REVISION ".x64";

QString bannerRow(const QString &text, int width)
{
    return (QStringLiteral("*          ") + text).leftJustified(width - 1, QLatin1Char(' ')) +
           QStringLiteral("*\n");
}

const ushort *units(QStringView text)
{
    return reinterpret_cast<const ushort *>(text.data());
}

#ifdef __SSE2__
__m128i loadUnits(const ushort *src)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
}

// Sixteen ASCII code units, low and high, as their sixteen bytes.
void storeAscii(char *dst, __m128i low, __m128i high)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(low, high));
}

bool allAscii(__m128i value)
{
    const __m128i nonAscii = _mm_and_si128(value, _mm_set1_epi16(short(0xff80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(nonAscii, _mm_setzero_si128())) == 0xffff;
}
#endif

// The first line feed in [from, to), or to. ascii tells whether the code units before it are
// all ASCII; a few just after it may make it false too.
const ushort *findLineFeed(const ushort *from, const ushort *to, bool &ascii)
{
    ushort seen = 0;
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi16('\n');
    __m128i seenUnits = _mm_setzero_si128();
    for (; to - from >= 16; from += 16) {
        const __m128i low = loadUnits(from);
        const __m128i high = loadUnits(from + 8);
        seenUnits = _mm_or_si128(seenUnits, _mm_or_si128(low, high));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(low, lineFeed), _mm_cmpeq_epi16(high, lineFeed))) != 0)
            break;
    }
    if (!allAscii(seenUnits))
        seen = 0x80;
#endif
    for (; from < to && *from != '\n'; ++from)
        seen |= *from;
    ascii = seen < 0x80;
    return from;
}

// Calls take with each piece of every line of text, n characters at most, trimmed as
// QString::trimmed trims, and whether the piece is all ASCII (false when unsure). The line
// feed is looked for only within the next piece, so a line of many megabytes is read once, a
// piece at a time while it is in the cache.
template <class F>
void forEachPiece(const QString &text, int n, F take)
{
    const ushort *at = reinterpret_cast<const ushort *>(text.constData());
    const ushort *const end = at + text.size();
    for (;;) {
        const ushort *const window = at + qMin<qsizetype>(n, end - at);
        bool ascii = false;
        const ushort *const lineEnd = findLineFeed(at, window, ascii);
        const ushort *pieceEnd = lineEnd;
        while (pieceEnd > at && QChar::isSpace(uint(pieceEnd[-1])))
            --pieceEnd;
        while (at < pieceEnd && QChar::isSpace(uint(*at)))
            ++at;
        take(QStringView(at, pieceEnd - at), ascii);
        if (lineEnd < window) {
            at = lineEnd + 1;
            continue;
        }
        if (window == end)
            break;
        // A line feed right after a full piece ends its line without a piece of its own.
        at = *window == '\n' ? window + 1 : window;
    }
}

// Writes an entry in UTF-8, the bytes QString::toUtf8 gives each part (a lone surrogate
// becomes "?"), into one buffer sized once for what the entry most likely needs and grown by
// doubling only when a part could overrun it. A part that could overrun the entry's limit is
// not written, nor anything after it: the entry does not fit.
class CUtf8Entry
{
public:
    explicit CUtf8Entry(qsizetype bytes)
    {
        m_bytes.resize(int(qMin(m_budget.bound(), qint64(bytes))));
        m_at = m_bytes.data();
        m_end = m_at + m_bytes.size();
    }

    bool fits() const { return m_budget.fits(); }

    void append(QStringView text)
    {
        const ushort *src = units(text);
        const ushort *const end = src + text.size();
        char *dst = roomFor(end - src);
        if (!dst)
            return;
#ifdef __SSE2__
        for (; end - src >= 16; src += 16, dst += 16) {
            const __m128i low = loadUnits(src);
            const __m128i high = loadUnits(src + 8);
            if (!allAscii(_mm_or_si128(low, high)))
                break;
            storeAscii(dst, low, high);
        }
#endif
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
        m_at = dst;
    }

    // Text known to be all ASCII: a byte a code unit, sixteen a step without a look at them,
    // the last step overlapping the one before it.
    void appendAscii(QStringView text)
    {
        const ushort *src = units(text);
        const ushort *const end = src + text.size();
        char *dst = roomFor(end - src);
        if (!dst)
            return;
#ifdef __SSE2__
        if (end - src >= 16) {
            for (; end - src > 16; src += 16, dst += 16)
                storeAscii(dst, loadUnits(src), loadUnits(src + 8));
            const ushort *const last = end - 16;
            storeAscii(dst - (src - last), loadUnits(last), loadUnits(last + 8));
            dst += end - src;
            src = end;
        }
#endif
        while (src < end)
            *dst++ = char(*src++);
        m_at = dst;
    }

    // Behind a part, which made room for it.
    void appendLineFeed()
    {
        if (m_budget.fits())
            *m_at++ = '\n';
    }

    QByteArray take()
    {
        m_bytes.resize(int(m_at - m_bytes.data()));
        return std::move(m_bytes);
    }

private:
    // Where a part of the given code units goes, with a line feed after it; null when the
    // entry would outgrow its limit.
    char *roomFor(qsizetype units)
    {
        const qint64 bytes = TarvoLimits::utf8Bytes(units) + 1;
        if (!m_budget.fits())
            return nullptr;
        if (m_end - m_at >= bytes)
            return m_at;
        const qint64 used = m_at - m_bytes.data();
        if (!m_budget.allows(used + bytes)) {
            m_bytes = QByteArray();
            return nullptr;
        }
        m_bytes.resize(int(qMin(m_budget.bound(), qMax(used + bytes, 2 * qint64(m_bytes.size())))));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
        return m_at;
    }

    TarvoLimits::CBudget m_budget{TarvoLimits::g_logEntryBytes.value()};
    QByteArray m_bytes;
    char *m_at = nullptr;
    char *m_end = nullptr;
};

QString tooLargeLine(const QString &message)
{
    return QString::fromLatin1(CLoggerPrivate::k_tooLargeLine).arg(message.size());
}

// The entry's header, then the message's pieces one a line, in one UTF-8 buffer: a message
// of many megabytes is never held twice in UTF-16 nor once more per piece. Null when it would
// outgrow the entry's limit.
QByteArray entryOrNull(std::initializer_list<QStringView> header, const QString &message, int width)
{
    qsizetype headerUnits = 0;
    for (QStringView part : header)
        headerUnits += part.size();
    // Room for the header in UTF-8, for the message as if it were all ASCII (a byte a code
    // unit, a line feed a piece: a line takes one piece and one more for each width code
    // units), and for one piece more in UTF-8, so that an ASCII message never makes the buffer
    // grow.
    const qsizetype size = message.size();
    CUtf8Entry entry(TarvoLimits::utf8Bytes(headerUnits) + size + size / width + 1 + TarvoLimits::utf8Bytes(width) + 1);
    for (QStringView part : header)
        entry.append(part);
    forEachPiece(message, width, [&](QStringView piece, bool ascii) {
        if (ascii)
            entry.appendAscii(piece);
        else
            entry.append(piece);
        entry.appendLineFeed();
    });
    if (!entry.fits())
        return QByteArray();
    return entry.take();
}

QByteArray wrappedEntry(std::initializer_list<QStringView> header, const QString &message, int width)
{
    QByteArray entry = entryOrNull(header, message, width);
    if (entry.isNull())
        entry = entryOrNull(header, tooLargeLine(message), width);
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

const char CLoggerPrivate::k_tooLargeLine[] = "The message of %1 characters is too large to log.";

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
    forEachPiece(text, n, [&](QStringView piece, bool) {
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
    // Every row, and the closing one, as wide as both boxed columns; a line of the message
    // takes a row and one more for each piece of the column.
    const qint64 pieces = message.size() / qMax(1, w1 - 4) + message.count(QLatin1Char('\n')) + 1;
    const qint64 rowBytes = TarvoLimits::utf8Bytes(qint64(qMax(1, w0 - 4)) + qMax(1, w1 - 4) + 9);
    const bool fits = (qMax<qint64>(column0.size(), pieces) + 1) * rowBytes <= TarvoLimits::g_logEntryBytes.value();
    const QStringList column1 = wrapText(fits ? message : tooLargeLine(message), w1, true);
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
