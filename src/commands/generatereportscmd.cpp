#include "commands/generatereportscmd.h"

#include "commands/commandoptions.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"
#include "options/reportoptions.h"

namespace TarvoBinary {

CGenerateReportsCmd::CGenerateReportsCmd()
{
    m_names.append(CCommandTable::word(CommandId::GenerateReports));
    m_options.append(new CNodesOption(0));
    m_options.append(new CBaseLinesOption);
    m_options.append(new CReportTypeOption);
    m_options.append(new COutputOption);
}

CGenerateReportsCmd::~CGenerateReportsCmd() = default;

QString CGenerateReportsCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GenerateReports);
}

QString CGenerateReportsCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GenerateReports);
}

}  // namespace TarvoBinary
