#pragma once

// The crypto library's FIPS switch. OpenSSL 3 has no FIPS_mode and FIPS_mode_set any
// more; this class gives the same two calls on its provider interface. Tests put an
// object of their own in place of the real one.
class CFipsLibrary
{
public:
    virtual ~CFipsLibrary() = default;

    // Non-zero when the default properties ask for FIPS implementations.
    virtual int fipsMode();
    // Non-zero argument: loads the "fips" provider and turns FIPS on in the default
    // properties; zero: turns it off. Returns 0 on failure, 1 on success.
    virtual int fipsModeSet(int onoff);

    static CFipsLibrary &instance();
    // Not owned; null puts the OpenSSL one back.
    static void setInstance(CFipsLibrary *library);
};
