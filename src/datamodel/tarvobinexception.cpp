/*
 * Both failure types store their own copy of the message and share no base, so catching one misses
 * the other.
 */
#include "datamodel/tarvobinexception.h"

namespace TarvoBinary {

CTarvoBinException::CTarvoBinException(int code, const QString &message)
    : m_code(code)
    , m_message(message)
{
}

CTarvoBinException::~CTarvoBinException() = default;

CException::CException(const QString &message)
    : m_message(message)
{
}

CException::~CException() = default;

} // namespace TarvoBinary
