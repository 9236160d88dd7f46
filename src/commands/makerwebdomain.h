#pragma once
// The two forms of the maker's web domain that the console commands refuse: download
// from that site is no longer offered from the command line.

#include <QString>
#include <QStringList>

namespace TarvoBinary {

class CMakerWebDomain
{
public:
    // The forms compared with, present name first.
    static QStringList forms();
    // Whether the whole word is one of the forms, ignoring case.
    static bool isWebDomain(const QString &word);
};

}  // namespace TarvoBinary
