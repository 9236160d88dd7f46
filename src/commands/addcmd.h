#pragma once
// Adds nodes and baselines to the engine.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CAddCmd : public CBaseParseNAndBCmd
{
public:
    CAddCmd();
    ~CAddCmd() override;

    // Runs the node and location checks (which may prompt) before the fragments are read.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // The queued-tasks notice, once per poll run; the list is emptied after each reply.
    void outputProgressInfo() override;
    void printResult() override;

private:
    // The failure text of a node the engine did not add.
    QString failureText(const CNodeResultRecord &node) const;
};

}  // namespace TarvoBinary
