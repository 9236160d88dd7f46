#pragma once

#include <QByteArray>
#include <QString>

// Byte-level steps of the payload and input-file ciphers: hexadecimal text both ways and
// one AES-CBC run through the crypto library. Padding is the callers' business: both
// directions run without the library's own padding, so the output is exactly as long as
// the input, and the input must be a whole number of 16-byte blocks.
class CAescipher
{
public:
    CAescipher() = default;
    virtual ~CAescipher() = default;

    // Lowercase, two digits per byte, high digit first, no separators.
    QString toHex(const QByteArray &bytes) const;
    // Pairs of digits to bytes; "0"-"9", "a"-"f" and "A"-"F" count with their value,
    // every other character as 0. A last odd character is ignored.
    QByteArray fromHex(const QByteArray &text) const;

    // AES-CBC under a 16-byte (AES-128) or 32-byte (AES-256) key and a 16-byte vector,
    // in one update over all blocks. False, with output untouched, for another key or
    // vector size, a partial block or a library failure.
    // The input is taken by value and worked on in place: pass it moved to save a copy.
    bool encryptCbc(QByteArray plain, const QByteArray &key, const QByteArray &iv,
                    QByteArray &output) const;
    bool decryptCbc(QByteArray cipher, const QByteArray &key, const QByteArray &iv,
                    QByteArray &output) const;

private:
    bool runCbc(bool encrypt, QByteArray &data, const QByteArray &key, const QByteArray &iv,
                QByteArray &output) const;
};
