#include "options/loginoptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const kLanguages[] = {"en", "ja", "cn"};

// The getlogs directory options keep the first value word and consume (and drop) the
// value words that directly follow it.
QString takeGetlogsDirectory(QStringList &args)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        CBaseOption::fail(ERR_13);  // no catalogue text: the message is empty
    const QString dir = args.first();
    while (!args.isEmpty() && CGlobal::isValueToken(args.first()))
        args.removeFirst();
    return dir;
}

}  // namespace

CLoginUserOption::CLoginUserOption()
{
    useTableRow(OptionId::LoginUser);
}

CLoginUserOption::~CLoginUserOption() = default;

void CLoginUserOption::parse(QStringList &args, CSessionSettings &settings)
{
    settings.user = takeSingleValue(args, ERR_36);
}

CLoginPasswordOption::CLoginPasswordOption()
{
    useTableRow(OptionId::LoginPassword);
}

CLoginPasswordOption::~CLoginPasswordOption() = default;

void CLoginPasswordOption::parse(QStringList &args, CSessionSettings &settings)
{
    // Never printed or logged, and no error quotes it.
    settings.password = takeSingleValue(args, ERR_37);
}

CLoginLanguageOption::CLoginLanguageOption()
{
    useTableRow(OptionId::LoginLanguage);
}

CLoginLanguageOption::~CLoginLanguageOption() = default;

void CLoginLanguageOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString language = takeSingleValue(args, ERR_38);
    bool known = false;
    for (const char *code : kLanguages)
        known = known || language == QLatin1String(code);
    if (!known)
        fail(ERR_38);
    settings.language = language;
    // Process-wide: it picks the language of engine texts for the rest of the run.
    CGlobal::g_osLanguage = language;
}

CDebugLogDir::CDebugLogDir()
{
    useTableRow(OptionId::DebugLogDir);
}

CDebugLogDir::~CDebugLogDir() = default;

void CDebugLogDir::parse(QStringList &args, CSessionSettings &settings)
{
    const QString dir = takeSingleValue(args, ERR_239);
    settings.debugLogDir = dir;
    CGlobal::g_debugLogDir = dir;
}

CLogdirOption::CLogdirOption()
{
    useTableRow(OptionId::Logdir);
}

CLogdirOption::~CLogdirOption() = default;

void CLogdirOption::parse(QStringList &args, CSessionSettings &settings)
{
    settings.logDir = takeSingleValue(args, ERR_261);
}

CGetlogsLogDirOption::CGetlogsLogDirOption()
{
    useTableRow(OptionId::GetlogsLogDir);
}

CGetlogsLogDirOption::~CGetlogsLogDirOption() = default;

void CGetlogsLogDirOption::parse(QStringList &args, CSessionSettings &settings)
{
    settings.logDir = takeGetlogsDirectory(args);
}

CGetlogsDebugLogDirOption::CGetlogsDebugLogDirOption()
{
    useTableRow(OptionId::GetlogsDebugLogDir);
}

CGetlogsDebugLogDirOption::~CGetlogsDebugLogDirOption() = default;

void CGetlogsDebugLogDirOption::parse(QStringList &args, CSessionSettings &settings)
{
    // Unlike the login option, this one leaves the temp directory where it is.
    settings.debugLogDir = takeGetlogsDirectory(args);
}

}  // namespace TarvoBinary
