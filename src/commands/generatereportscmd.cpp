#include "commands/generatereportscmd.h"

#include "options/baselineoptions.h"
#include "options/nodeoptions.h"
#include "options/reportoptions.h"

namespace TarvoBinary {

CGenerateReportsCmd::CGenerateReportsCmd()
{
    m_options.append(new CNodesOption(0));
    m_options.append(new CBaseLinesOption);
    m_options.append(new CReportTypeOption);
    m_options.append(new COutputOption);
}

CGenerateReportsCmd::~CGenerateReportsCmd() = default;

}  // namespace TarvoBinary
