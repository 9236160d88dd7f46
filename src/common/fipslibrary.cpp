#include "common/fipslibrary.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace {

CFipsLibrary *gp_replacement = nullptr;

} // namespace

int CFipsLibrary::fipsMode()
{
    return EVP_default_properties_is_fips_enabled(nullptr);
}

int CFipsLibrary::fipsModeSet(int onoff)
{
    if (onoff == 0)
        return EVP_default_properties_enable_fips(nullptr, 0) == 1 ? 1 : 0;

    // try_load: a failed plain load would also switch off the default provider, leaving
    // the process without any cipher.
    if (OSSL_PROVIDER_try_load(nullptr, "fips", 0) == nullptr) {
        // The failure is reported by the result; leave no stale entries for later calls.
        ERR_clear_error();
        return 0;
    }
    // Loading a provider stops the default one from loading on demand; the base provider
    // keeps the key and certificate decoders that TLS needs.
    OSSL_PROVIDER_load(nullptr, "base");
    if (EVP_default_properties_enable_fips(nullptr, 1) != 1) {
        ERR_clear_error();
        return 0;
    }
    return 1;
}

CFipsLibrary &CFipsLibrary::instance()
{
    static CFipsLibrary library;
    return gp_replacement != nullptr ? *gp_replacement : library;
}

void CFipsLibrary::setInstance(CFipsLibrary *library)
{
    gp_replacement = library;
}
