/*
 * Reads the session command's key=value words into a single "japi" fragment whose member names are
 * the typed keys. Words pass a list of refused names, a shape test and a key test before they are
 * stored, and the fragment reaches m_value only when the whole run has passed. The plain session
 * option takes no words and builds nothing.
 */
#include "options/sessionoptions.h"

#include "options/xmlkey.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// Download settings of the maker's web site, which the client no longer offers.
const char *const kRefusedNames[] = {"use_proxy_script", "proxy_url",      "proxy_ftp_port",
                                     "proxy_script",     "proxy_username", "proxy_password",
                                     "orvanesc-entitlement-token"};

// Compares whole names without case; a name that merely contains a refused one passes.
bool isRefusedName(const QString &piece)
{
    for (const char *name : kRefusedNames) {
        if (piece.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

CSessionKeyMapOption::CSessionKeyMapOption()
{
    useTableRow(OptionId::SessionKeyMap);
}

CSessionKeyMapOption::~CSessionKeyMapOption() = default;

void CSessionKeyMapOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_23);
    JSharedPtr fragment = createIntent(QStringLiteral("japi"));
    // Runs until a word without "=", which stays in the list. If the first word is already such a
    // word, the result is an empty fragment and no error.
    while (!args.isEmpty() && args.first().contains(QLatin1Char('='))) {
        const QString word = args.takeFirst();
        const QStringList pieces = splitPairWord(word);
        // Comes before the count test so that a refused name is reported as such: "proxy_url=" has
        // only one piece, yet raises error 238 and not 50. Values are compared as well as keys.
        for (const QString &piece : pieces) {
            if (isRefusedName(piece))
                fail(ERR_238);
        }
        if (pieces.size() != 2)
            fail(ERR_50, {CSecretWords::forMessage(word)});
        // The key becomes a member name of the fragment on the next line, so it has to be checked
        // first.
        CXmlKey::requireElementName(pieces.at(0), word);
        fragment->setString(pieces.at(0), pieces.at(1));
    }
    m_value = fragment;
}

CSessionOption::CSessionOption()
{
    useTableRow(OptionId::Session);
}

CSessionOption::~CSessionOption() = default;

// The base class requires a parse(); this one leaves the arguments, the settings and m_value
// untouched, so being matched is the option's only effect.
void CSessionOption::parse(QStringList &, CSessionSettings &)
{
}

}  // namespace TarvoBinary
