#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

CBaseParseNAndBCmd::CBaseParseNAndBCmd() = default;

CBaseParseNAndBCmd::~CBaseParseNAndBCmd() = default;

QString CBaseParseNAndBCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Parse Nodes And Baselines Command"));
}

}  // namespace TarvoBinary
