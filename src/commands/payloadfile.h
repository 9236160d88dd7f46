#pragma once
// The enciphered payload file of a large request.

#include <QByteArray>
#include <QString>

namespace TarvoBinary {

class CPayloadFile
{
public:
    // Enciphers body's text with a fresh key into a new private file at path (whatever
    // lay there is removed first, never written through) and replaces body with the
    // stub that names the key. False, body unchanged, when any step fails; a folder
    // that CTrustedPath refuses is not touched at all.
    static bool write(const QString &path, QByteArray &body);
};

} // namespace TarvoBinary
