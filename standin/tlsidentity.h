#pragma once

#include <QString>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace TarvoStandin {

// The certificate and key the stand-in serves. The engine certificate is self-signed
// (a CA for localhost, 127.0.0.1, 127.0.0.2 and ::1) and installed into the application's assets
// where the client looks for the engine's trust anchor; its key lives outside the
// assets, readable by the owner only. The fault identities let tests see each TLS
// failure: a leaf for another host name or an expired leaf, both issued by the engine
// certificate, and a self-signed certificate the client does not know.
class CTlsIdentity
{
public:
    enum class Kind { Engine, WrongHost, Expired, Untrusted };

    CTlsIdentity() = default;
    ~CTlsIdentity();
    CTlsIdentity(const CTlsIdentity &) = delete;
    CTlsIdentity &operator=(const CTlsIdentity &) = delete;

    // Loads the engine identity, creating and installing it on first start.
    bool loadOrCreate(const QString &certificatePath, const QString &keyPath, QString &error);
    // Replaces what is served by a fault identity issued as the kind asks.
    bool deriveFault(Kind kind, QString &error);

    X509 *certificate() const { return mp_servedCert; }
    EVP_PKEY *privateKey() const { return mp_servedKey; }

    static bool kindFromName(const QString &name, Kind &kind);

private:
    void clearServed();

    X509 *mp_engineCert = nullptr;
    EVP_PKEY *mp_engineKey = nullptr;
    X509 *mp_servedCert = nullptr;
    EVP_PKEY *mp_servedKey = nullptr;
};

} // namespace TarvoStandin
