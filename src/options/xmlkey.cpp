/*
 * Checks a typed key character by character and reports a refused one as ERR_50.
 */
#include "options/xmlkey.h"

#include "options/options.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

bool CXmlKey::isElementName(const QString &key)
{
    // The empty test guards at(0) below, which needs a first character.
    if (key.isEmpty() || key.contains(QLatin1String("__attr")))
        return false;
    const QChar first = key.at(0);
    if (!first.isLetter() && first != QLatin1Char('_'))
        return false;
    // Letters and digits are judged by Unicode class, so "größe" passes too.
    for (const QChar c : key) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

void CXmlKey::requireElementName(const QString &key, const QString &word)
{
    if (!isElementName(key))
        CBaseOption::fail(ERR_50, {CSecretWords::forMessage(word)});
}

}  // namespace TarvoBinary
