/*
 * Supplies the certificate and key that the TLS listeners present. loadOrCreate() reuses the
 * stored engine pair or issues and stores a new self-signed one; deriveFault() then swaps in a
 * flawed certificate for a test. It has to come second, because the wrong-host and expired
 * certificates are signed with the engine key. The served pointers either alias the engine pair or
 * own a pair of their own, and clearServed() tells the two cases apart before it frees anything.
 */
#include "tlsidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TarvoStandin {

namespace {

const long kDay = 24L * 3600L;

struct CCertRequest
{
    const char *commonName;
    const char *altNames;
    long validFrom;  // seconds relative to now
    long validUntil; // seconds relative to now
    bool isCa;
};

bool addExtension(X509 *cert, X509V3_CTX *ctx, int nid, const char *value)
{
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added; -1
    // appends it at the end.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Issues a certificate for the subject key; a null issuer makes it self-signed.
X509 *issueCertificate(const CCertRequest &req, EVP_PKEY *subjectKey, X509 *issuer, EVP_PKEY *issuerKey)
{
    X509 *cert = X509_new();
    if (!cert)
        return nullptr;
    // The version counts from zero, so 2 means X.509 v3, which extensions require. From here on
    // "ok" makes the steps after a failure skip themselves, and the one exit below frees the
    // certificate.
    bool ok = X509_set_version(cert, 2) == 1;
    unsigned char serial[16];
    ok = ok && RAND_bytes(serial, sizeof serial) == 1;
    // With the top bit cleared (0xF3 becomes 0x73) the serial is positive and fits 16 bytes
    // without a leading zero byte.
    serial[0] &= 0x7f;
    BIGNUM *bn = ok ? BN_bin2bn(serial, sizeof serial, nullptr) : nullptr;
    ok = ok && bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), req.validFrom)
         && X509_gmtime_adj(X509_getm_notAfter(cert), req.validUntil);
    ok = ok && X509_set_pubkey(cert, subjectKey) == 1;
    X509_NAME *name = X509_get_subject_name(cert);
    ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char *>("Tarvo stand-in engine"), -1, -1, 0)
         && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char *>(req.commonName), -1, -1, 0);
    ok = ok && X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name) == 1;

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context points at the certificates from which the key identifiers are computed, so the
    // public key must already be set.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    ok = ok && addExtension(cert, &ctx, NID_basic_constraints, req.isCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
    ok = ok && addExtension(cert, &ctx, NID_key_usage,
                            req.isCa ? "critical,digitalSignature,keyCertSign,cRLSign" : "critical,digitalSignature");
    ok = ok && addExtension(cert, &ctx, NID_ext_key_usage, "serverAuth");
    ok = ok && addExtension(cert, &ctx, NID_subject_key_identifier, "hash");
    // Takes the identifier from the issuer, which for a self-signed certificate is this same one;
    // its subject key identifier is therefore added first.
    ok = ok && addExtension(cert, &ctx, NID_authority_key_identifier, "keyid:always");
    ok = ok && addExtension(cert, &ctx, NID_subject_alt_name, req.altNames);
    // Signing comes last because the signature covers all the fields set above. X509_sign returns
    // the signature's length, or 0 on failure.
    ok = ok && X509_sign(cert, issuerKey ? issuerKey : subjectKey, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// Valid from an hour ago, so a clock slightly behind still accepts it, and for 3650 days. As a CA
// it can be served itself and also sign the fault certificates.
const CCertRequest kEngineRequest = {"localhost", "DNS:localhost,IP:127.0.0.1,IP:127.0.0.2,IP:::1", -3600, 3650 * kDay, true};

// Writes through a temporary file and a rename, so a reader never sees half a file.
template <typename Writer>
bool writeAtomically(const QString &path, mode_t mode, Writer write, QString &error)
{
    const QByteArray target = QFile::encodeName(path);
    // The temporary file sits in the target's folder, because a rename works only within one file
    // system; the process id keeps parallel processes apart.
    const QByteArray temp = target + ".tmp" + QByteArray::number(static_cast<qint64>(::getpid()));
    // open() narrows the mode by the umask and ignores it for a file that already exists, so
    // fchmod sets it again.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    ::fchmod(fd, mode);
    FILE *file = ::fdopen(fd, "w");
    // fclose() flushes the buffer, so a full disk may show up only there and its result counts. It
    // also closes fd, which is closed directly only if fdopen failed.
    bool ok = file && write(file);
    if (file)
        ok = (::fclose(file) == 0) && ok;
    else
        ::close(fd);
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        error = QStringLiteral("cannot write %1").arg(path);
    }
    return ok;
}

// Null for a file that is missing or does not parse; the caller frees the result.
X509 *readCertificate(const QString &path)
{
    FILE *file = ::fopen(QFile::encodeName(path).constData(), "r");
    if (!file)
        return nullptr;
    X509 *cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    ::fclose(file);
    return cert;
}

EVP_PKEY *readKey(const QString &path)
{
    FILE *file = ::fopen(QFile::encodeName(path).constData(), "r");
    if (!file)
        return nullptr;
    EVP_PKEY *key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    ::fclose(file);
    return key;
}

// Null arguments count as unusable, so a first start and a damaged file both lead to a new pair.
// X509_cmp_current_time gives a positive number for a time still ahead and 0 for an error, which
// is refused as well.
bool isUsable(X509 *cert, EVP_PKEY *key)
{
    return cert && key && X509_check_private_key(cert, key) == 1
           && X509_cmp_current_time(X509_get0_notAfter(cert)) > 0
           && X509_check_host(cert, "localhost", 0, 0, nullptr) == 1
           // a certificate made before 127.0.0.2 was served is made again
           && X509_check_ip_asc(cert, "127.0.0.2", 0) == 1;
}

} // namespace

CTlsIdentity::~CTlsIdentity()
{
    // Must come first: it compares the served pointers with the engine pair, which keeps a shared
    // object from being freed twice.
    clearServed();
    X509_free(mp_engineCert);
    EVP_PKEY_free(mp_engineKey);
}

void CTlsIdentity::clearServed()
{
    if (mp_servedCert != mp_engineCert)
        X509_free(mp_servedCert);
    if (mp_servedKey != mp_engineKey)
        EVP_PKEY_free(mp_servedKey);
    mp_servedCert = nullptr;
    mp_servedKey = nullptr;
}

// Letter case is ignored; for an unknown name "kind" keeps its value.
bool CTlsIdentity::kindFromName(const QString &name, Kind &kind)
{
    static const struct { const char *name; Kind kind; } kinds[] = {
        {"valid", Kind::Engine},
        {"wrong_host", Kind::WrongHost},
        {"expired", Kind::Expired},
        {"untrusted", Kind::Untrusted},
    };
    for (const auto &entry : kinds) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

bool CTlsIdentity::loadOrCreate(const QString &certificatePath, const QString &keyPath, QString &error)
{
    const QString keyDir = QFileInfo(keyPath).absolutePath();
    if (!QDir().mkpath(keyDir) || !QDir().mkpath(QFileInfo(certificatePath).absolutePath())) {
        error = QStringLiteral("cannot create the certificate folders");
        return false;
    }
    ::chmod(QFile::encodeName(keyDir).constData(), 0700);

    // Several stand-ins may start at once (parallel tests); one creates, the others wait.
    const QByteArray lockPath = QFile::encodeName(keyDir + QStringLiteral("/.lock"));
    // The system drops the lock when the process ends, so a crash cannot block the next start. The
    // lock file itself stays behind.
    const int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
        if (lockFd >= 0)
            ::close(lockFd);
        error = QStringLiteral("cannot lock %1").arg(QString::fromLocal8Bit(lockPath));
        return false;
    }

    // Read only once the lock is held, so a process that had to wait finds the pair the first one
    // stored.
    X509 *cert = readCertificate(certificatePath);
    EVP_PKEY *key = readKey(keyPath);
    bool ok = true;
    if (!isUsable(cert, key)) {
        X509_free(cert);
        EVP_PKEY_free(key);
        key = EVP_EC_gen("P-256");
        cert = key ? issueCertificate(kEngineRequest, key, nullptr, nullptr) : nullptr;
        ok = cert != nullptr;
        if (!ok)
            error = QStringLiteral("cannot create the engine certificate");
        // If the process ends between the two writes, the new key sits beside an old certificate
        // or none. isUsable() then refuses the pair, and the next start issues another.
        ok = ok && writeAtomically(keyPath, 0600, [key](FILE *f) {
                 return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
             }, error);
        ok = ok && writeAtomically(certificatePath, 0644, [cert](FILE *f) {
                 return PEM_write_X509(f, cert) == 1;
             }, error);
    }
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    if (!ok) {
        X509_free(cert);
        EVP_PKEY_free(key);
        return false;
    }
    // The old pair is released only after the new one is complete, so a failed call leaves the
    // earlier identity in use.
    clearServed();
    X509_free(mp_engineCert);
    EVP_PKEY_free(mp_engineKey);
    mp_engineCert = mp_servedCert = cert;
    mp_engineKey = mp_servedKey = key;
    return true;
}

// For Kind::Engine the served pair stays as it is. The other kinds get a fresh key and replace it
// only on success.
bool CTlsIdentity::deriveFault(Kind kind, QString &error)
{
    if (kind == Kind::Engine)
        return true;
    static const CCertRequest wrongHost = {"wrong.host.invalid", "DNS:wrong.host.invalid", -3600, 30 * kDay, false};
    // Valid from two days ago until one day ago, with the right names and the engine as signer, so
    // the date is the only flaw.
    static const CCertRequest expired = {"localhost", "DNS:localhost,IP:127.0.0.1,IP:127.0.0.2,IP:::1", -2 * kDay, -kDay, false};
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = nullptr;
    if (key) {
        switch (kind) {
        case Kind::WrongHost:
            cert = issueCertificate(wrongHost, key, mp_engineCert, mp_engineKey);
            break;
        case Kind::Expired:
            cert = issueCertificate(expired, key, mp_engineCert, mp_engineKey);
            break;
        case Kind::Untrusted:
            // Same names and dates as the engine's certificate but signed with its own new key, so
            // only the signer differs.
            cert = issueCertificate(kEngineRequest, key, nullptr, nullptr);
            break;
        case Kind::Engine:
            break;
        }
    }
    // Also reached when no key could be made; EVP_PKEY_free accepts null.
    if (!cert) {
        EVP_PKEY_free(key);
        error = QStringLiteral("cannot create the fault certificate");
        return false;
    }
    // Frees an earlier fault pair but leaves the engine pair, which signs later fault
    // certificates.
    clearServed();
    mp_servedCert = cert;
    mp_servedKey = key;
    return true;
}

} // namespace TarvoStandin
