#pragma once

#include <QString>

namespace TarvoBinary {

// The failure of a parse, an option, a command, the controller or a validator: the
// number of a catalogue error text and that text, filled. Handlers read the fields.
class CTarvoBinException
{
public:
    CTarvoBinException(int code, const QString &message);
    ~CTarvoBinException();

    int m_code;
    QString m_message;
};

// A failure that carries only a message; taken by catch-all handlers.
class CException
{
public:
    explicit CException(const QString &message);
    ~CException();

    QString m_message;
};

} // namespace TarvoBinary
