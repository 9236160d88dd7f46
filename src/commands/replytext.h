#pragma once
// How every engine reply is read: UTF-8 up to its first NUL byte, then the generic XML
// mapping; no tree for an empty or unreadable reply.

#include <QByteArray>
#include <QString>

#include "datamodel/jintent.h"

namespace TarvoBinary {

inline QString replyText(const QByteArray &reply)
{
    const int zero = reply.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? reply.left(zero) : reply);
}

inline JSharedPtr readReplyTree(const QByteArray &reply)
{
    return CJIntent::fromXmlString(replyText(reply));
}

} // namespace TarvoBinary
