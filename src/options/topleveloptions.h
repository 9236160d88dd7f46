#pragma once
// Top-level options: where the engine runs and how the local engine is started.
// They fill the settings record only and build no request fragment.

#include "options/options.h"

namespace TarvoBinary {

class CHostOption : public CBaseOption
{
public:
    CHostOption();
    ~CHostOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CPortOption : public CBaseOption
{
public:
    CPortOption();
    ~CPortOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CSSLPortOption : public CBaseOption
{
public:
    CSSLPortOption();
    ~CSSLPortOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CFTPPortOption : public CBaseOption
{
public:
    CFTPPortOption();
    ~CFTPPortOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CModeOption : public CBaseOption
{
public:
    CModeOption();
    ~CModeOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CDebuglogdirOption : public CBaseOption
{
public:
    CDebuglogdirOption();
    ~CDebuglogdirOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

// The flag options consume no word: whatever follows is offered to the options again.
class COpenFirewallOption : public CBaseOption
{
public:
    COpenFirewallOption();
    ~COpenFirewallOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class COverridedbOption : public CBaseOption
{
public:
    COverridedbOption();
    ~COverridedbOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CServiceOnlyOption : public CBaseOption
{
public:
    CServiceOnlyOption();
    ~CServiceOnlyOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CLocalServiceOnlyOption : public CBaseOption
{
public:
    CLocalServiceOnlyOption();
    ~CLocalServiceOnlyOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CRemoteNodeOption : public CBaseOption
{
public:
    CRemoteNodeOption();
    ~CRemoteNodeOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

// The login command's connection options parse exactly as their bases; only the
// display names differ, so the login command can tell which ones were given.
class CLoginHostOption : public CHostOption
{
public:
    CLoginHostOption();
    ~CLoginHostOption() override;
};

class CLoginPortOption : public CPortOption
{
public:
    CLoginPortOption();
    ~CLoginPortOption() override;
};

class CLoginSSLPortOption : public CSSLPortOption
{
public:
    CLoginSSLPortOption();
    ~CLoginSSLPortOption() override;
};

class CLoginFTPPortOption : public CFTPPortOption
{
public:
    CLoginFTPPortOption();
    ~CLoginFTPPortOption() override;
};

}  // namespace TarvoBinary
