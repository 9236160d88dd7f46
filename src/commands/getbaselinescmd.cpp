/*
 * Asks the engine about baselines in up to two requests, an index and a getdata for details, and
 * prints once at the end. buildRequests sorts the given options into the two bodies, and an empty
 * body means that its request is not sent. execute then passes each body to sendAndFollow, which
 * sends it and polls the status before the next one goes out. Replies are read in
 * handleResponseTree, which leaves printing to execute.
 */
#include "commands/getbaselinescmd.h"

#include "commands/makerwebdomain.h"
#include "engine/engineaddress.h"
#include "options/detailsoptions.h"
#include "options/reportoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const QLatin1String k_detailsOption("Details Option");

// A fragment of class "top" is just a carrier: its members go directly under the root. Any other
// is nested under the option's first name.
void mergeInto(const JSharedPtr &root, const JSharedPtr &fragment, const QString &name)
{
    if (fragment->className() == QLatin1String("top"))
        fragment->copyMembersTo(root);
    else
        root->setIntent(name, fragment);
}

} // namespace

CGetBaselinesCmd::CGetBaselinesCmd()
{
    auto *details = new CBaselineDetailsOption;
    details->appendName(QStringLiteral("baselines"));
    m_options.append(details);
    m_options.append(new CWebBaselinesOption);
}

CGetBaselinesCmd::~CGetBaselinesCmd() = default;

// Drops the next argument after --list when the last argument is a web domain. The emptiness test
// must precede args.last(), which needs a non-empty list.
void CGetBaselinesCmd::skipOptionToken(QStringList &args, const QString &word)
{
    if (CGlobal::isOptionToken(word) && word.compare(QLatin1String("--list"), Qt::CaseInsensitive) == 0 &&
        !args.isEmpty() && CMakerWebDomain::isWebDomain(args.last()))
        args.removeFirst();
}

QString CGetBaselinesCmd::complexUrl(const CSessionSettings &settings, const QString &name) const
{
    return CEngineAddress::complexUrl(settings, name);
}

void CGetBaselinesCmd::buildRequests(CSessionSettings &, QString &indexBody, QString &detailsBody)
{
    indexBody.clear();
    detailsBody.clear();
    const JSharedPtr indexRoot = CBaseOption::createIntent(QStringLiteral("japi"));
    const JSharedPtr detailsRoot = CBaseOption::createIntent(QStringLiteral("japi"));
    bool indexWanted = false;
    if (m_givenOptions.isEmpty()) {
        // An empty "baselines" asks for every baseline.
        indexRoot->setIntent(QStringLiteral("baselines"), JSharedPtr(new CJIntent));
        indexWanted = true;
    }
    for (CBaseOption *option : qAsConst(m_givenOptions)) {
        if (!option)
            continue;
        const JSharedPtr fragment = option->value();
        const QString name = option->names().value(0);
        if (!option->displayName().contains(k_detailsOption)) {
            if (fragment) {
                mergeInto(indexRoot, fragment, name);
                indexWanted = true;
            }
            continue;
        }
        // Taken over before the fragment is tested, so a details option without a fragment still
        // counts as a request for details.
        if (auto *details = dynamic_cast<CDetailsOption *>(option))
            m_detailsRequested = details->m_detailsRequested;
        if (!fragment)
            continue;
        // The same option feeds either body: getdata if details were requested, otherwise the
        // index.
        if (m_detailsRequested) {
            mergeInto(detailsRoot, fragment, name);
        } else {
            mergeInto(indexRoot, fragment, name);
            indexWanted = true;
        }
    }
    if (indexWanted)
        indexBody = indexRoot->toXmlString(true);
    // Depends on the request alone, so a details body is written even when no fragment was merged
    // and the root is empty.
    if (m_detailsRequested)
        detailsBody = detailsRoot->toXmlString(true);
}

void CGetBaselinesCmd::sendAndFollow(CSessionSettings &settings, const QString &body, const QString &task)
{
    if (body.isEmpty())
        return;
    QByteArray bytes = body.toUtf8();
    preparePayload(bytes);
    QByteArray reply;
    if (!sendCommand(complexUrl(settings, task), bytes, reply))
        fail(ERR_47, {displayName().toLower()});
    // Follows this request's status before returning, so the index is dealt with before getdata is
    // sent.
    pollStatus(settings);
}

void CGetBaselinesCmd::execute(CSessionSettings &settings)
{
    // Comes before the bodies are built and sent, both of which are handed the same settings.
    ensureSession(settings);
    QString indexBody;
    QString detailsBody;
    buildRequests(settings, indexBody, detailsBody);
    sendAndFollow(settings, indexBody, QStringLiteral("index"));
    sendAndFollow(settings, detailsBody, QStringLiteral("getdata"));
    printResult();
}

void CGetBaselinesCmd::handleResponseTree(const JSharedPtr &reply)
{
    if (!reply) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    parseBaselines(reply);
    parseInstallSets(reply);
}

}  // namespace TarvoBinary
