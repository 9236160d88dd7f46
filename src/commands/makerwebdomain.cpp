#include "commands/makerwebdomain.h"

namespace TarvoBinary {

namespace {

// One place for both forms. They are reserved names that resolve nowhere: the client
// only has to recognise the domain, never to reach it.
const char *const kWebDomainForms[] = {
    "download.tarvo.invalid",
    "downloads.tarvo.invalid",
};

}  // namespace

QStringList CMakerWebDomain::forms()
{
    QStringList result;
    for (const char *form : kWebDomainForms)
        result.append(QString::fromUtf8(form));
    return result;
}

bool CMakerWebDomain::isWebDomain(const QString &word)
{
    for (const char *form : kWebDomainForms) {
        if (word.compare(QLatin1String(form), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace TarvoBinary
