#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

// The engine's side of the payload file: a request whose body is the one-line stub
// ("request_type" "file" and the key) stands for the body the client enciphered into
// "binarylog/payload.xml" of its temp directory.
class CPayloadReader
{
public:
    explicit CPayloadReader(const QString &tempDir);

    // False when the body is no stub. Otherwise true, with the clear text of the payload
    // file or, when it cannot be read or deciphered, an empty text and the reason.
    bool read(const QByteArray &body, QByteArray &clearText, QString &error) const;

    QString filePath() const;

    // What a request body stands for: the clear text of the payload file for a stub that
    // can be read, else the body itself.
    static QByteArray requestText(const CPayloadReader *reader, const QByteArray &body);

    // AES-256-CBC with the shared vector, no library padding: the key's 64 characters as
    // hexadecimal pairs (a non-hex digit counts as 0), a last byte of 1 to 31 counting the
    // padding, the text ending at the first NUL.
    static bool decipher(const QByteArray &hexText, const QByteArray &key, QByteArray &clearText);

private:
    QString m_tempDir;
};

} // namespace TarvoStandin
