/*
 * Turns status codes into messages. setCode looks the code up in hashDictionary, fits the
 * arguments to the template's markers through padArguments and fills them in; the constructor that
 * takes arguments goes through it too. returnCodeMessage is separate: it has its own small table
 * for a component's exit status and touches no object.
 */
#include "datamodel/jcode.h"

#include "messages/textfill.h"

#include <QObject>

namespace {

// How many markers a template uses: the largest k with %1 .. %k all present.
int countPlaceholders(const QString &message)
{
    // Counting stops at the first gap: "%1 of %2" gives 2, "%1 and %3" gives 1.
    int count = 0;
    while (message.contains(QLatin1Char('%') + QString::number(count + 1)))
        ++count;
    return count;
}

struct CReturnCodeRow
{
    int returnCode;
    const char *text;
};

const CReturnCodeRow s_returnCodeRows[] = {
    {-2, QT_TRANSLATE_NOOP("QObject", "Unable to run component.")},
    {-1, QT_TRANSLATE_NOOP("QObject", "Error: General failure occurred or user cancelled the update.")},
    {0, QT_TRANSLATE_NOOP("QObject", "Success.")},
    {1, QT_TRANSLATE_NOOP("QObject", "Success, reboot required to activate new version.")},
    {3, QT_TRANSLATE_NOOP("QObject", "The installation was not attempted because the required hardware is not "
                                     "present, the software is current, or not applicable or there is nothing "
                                     "to install.")},
    {6, QT_TRANSLATE_NOOP("QObject", "Component staged successfully.")},
};

// Stands for any exit status the table does not list, such as 2 or 4.
const char *const s_otherReturnCode = QT_TRANSLATE_NOOP("QObject", "Update returned an error.");

} // namespace

CJCode::CJCode()
    : m_message(QStringLiteral("<none>"))
{
}

CJCode::CJCode(int code, const QStringList &args)
{
    // setCode may shorten the list it is given, so it works on a copy.
    QStringList copy = args;
    setCode(code, copy);
}

CJCode::CJCode(const CJCode &other)
    : std::exception(other)
    , m_message(other.m_message)
    , m_code(other.m_code)
{
}

CJCode &CJCode::operator=(const CJCode &other)
{
    m_message = other.m_message;
    m_code = other.m_code;
    return *this;
}

CJCode::~CJCode() = default;

int CJCode::code() const
{
    return m_code;
}

QString CJCode::message() const
{
    return m_message;
}

bool CJCode::setCode(int code, QStringList &args)
{
    // The cast is valid for any int because CODES has int as its fixed type; a number missing from
    // the hash yields an empty text.
    const QString text = hashDictionary.value(CODES(code));
    if (text.isEmpty()) {
        m_code = UnknownCode;
        m_message = hashDictionary.value(CODES(UnknownCode));
        return false;
    }
    m_message = text;
    // With no arguments at all the markers stay in the message as they are.
    if (!args.isEmpty() && countPlaceholders(m_message) >= 1) {
        m_message = padArguments(m_message, args);
        // One pass, so an engine value holding "%2" is not filled again.
        m_message = fillPlaceholders(m_message, args);
    }
    m_code = code;
    return true;
}

bool CJCode::setCode(int code, const QString &arg)
{
    QStringList args{arg};
    return setCode(code, args);
}

QString CJCode::padArguments(const QString &message, QStringList &args)
{
    const int count = countPlaceholders(message);
    QString padded = message;
    for (int k = args.size() + 1; k <= count; ++k)
        padded.replace(QLatin1Char('%') + QString::number(k), QStringLiteral("<none>"));
    while (args.size() > count)
        args.removeLast();
    return padded;
}

QString CJCode::returnCodeMessage(int returnCode)
{
    for (const CReturnCodeRow &row : s_returnCodeRows) {
        if (row.returnCode == returnCode)
            return QObject::tr(row.text);
    }
    return QObject::tr(s_otherReturnCode);
}
