/*
 * Declares seven option classes that derive directly from CBaseOption and add no data members of
 * their own. Each parse gets the remaining command words and the session settings by non-const
 * reference, so a single call can both take words off the list and write settings.
 */
#pragma once
// Login credentials and language, and the log directory options of the login and
// getlogs commands. They fill the settings record only.

#include "options/options.h"

namespace TarvoBinary {

class CLoginUserOption : public CBaseOption
{
public:
    CLoginUserOption();
    ~CLoginUserOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CLoginPasswordOption : public CBaseOption
{
public:
    CLoginPasswordOption();
    ~CLoginPasswordOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CLoginLanguageOption : public CBaseOption
{
public:
    CLoginLanguageOption();
    ~CLoginLanguageOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CDebugLogDir : public CBaseOption
{
public:
    CDebugLogDir();
    ~CDebugLogDir() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CLogdirOption : public CBaseOption
{
public:
    CLogdirOption();
    ~CLogdirOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

// The two getlogs classes derive from CBaseOption, not from the log directory classes above, so
// each has its own parse and inherits nothing from theirs.
class CGetlogsLogDirOption : public CBaseOption
{
public:
    CGetlogsLogDirOption();
    ~CGetlogsLogDirOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CGetlogsDebugLogDirOption : public CBaseOption
{
public:
    CGetlogsDebugLogDirOption();
    ~CGetlogsDebugLogDirOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
