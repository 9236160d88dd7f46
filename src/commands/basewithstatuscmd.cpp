/*
 * Merges the fragments of the given options into one "japi" root and turns that into the UTF-8
 * request body.
 */
#include "commands/basewithstatuscmd.h"

#include "options/options.h"

namespace TarvoBinary {

CBaseWithStatusCmd::CBaseWithStatusCmd()
    : m_progressReported(false)
    , m_allNodes(false)
{
    // Lets parseEmptyArgs in the base class set m_allNodes, which that class does not know.
    mp_allNodesFlag = &m_allNodes;
}

CBaseWithStatusCmd::~CBaseWithStatusCmd() = default;

QString CBaseWithStatusCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Command With Status"));
}

JSharedPtr CBaseWithStatusCmd::bodyFromGivenOptions(const std::function<void(CBaseOption *)> &step) const
{
    const JSharedPtr root = CBaseOption::createIntent(QStringLiteral("japi"));
    for (CBaseOption *option : m_givenOptions) {
        if (!option)
            continue;
        if (step)
            step(option);
        const JSharedPtr fragment = option->value();
        if (!fragment)
            continue;
        // Members of a "top" fragment go directly into the root; another fragment becomes a child
        // under its option's first name.
        if (fragment->className() == QLatin1String("top"))
            fragment->copyMembersTo(root);
        else
            root->setIntent(option->names().value(0), fragment);
    }
    return root;
}

QByteArray CBaseWithStatusCmd::bodyText(const JSharedPtr &root)
{
    return root->toXmlString(true).toUtf8();
}

}  // namespace TarvoBinary
