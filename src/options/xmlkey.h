#pragma once
// Keys that the user types become element names of the request. Only a plain XML name
// is let through: anything else would break the body or smuggle in markup, and a key
// holding "__attr" would turn into an attribute of the enclosing element.

#include <QString>

namespace TarvoBinary {

class CXmlKey
{
public:
    // Letters, digits, ".", "-" and "_", not starting with a digit, "-" or ".", and
    // without "__attr".
    static bool isElementName(const QString &key);
    // Error 50 naming the word (a secret value masked) unless the key is an element name.
    static void requireElementName(const QString &key, const QString &word);
};

}  // namespace TarvoBinary
