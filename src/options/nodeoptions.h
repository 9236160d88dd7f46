#pragma once
// Node selection: the node lists of the node commands with their component
// sub-options and the deploy pair, the activate list and the inventory/stage list.

#include "options/options.h"

namespace TarvoBinary {

class CComponentsOption;
class CComponentsLogOption;

class CNodesOption : public CBaseOption
{
public:
    // 0 no sub-option, 1 components sub-option, 2 component-log sub-option.
    explicit CNodesOption(int subOptionType);
    ~CNodesOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    bool hasNodes() const { return !m_noNodes; }

    int m_subOptionType;
    bool m_noNodes;
    CComponentsOption *mp_componentsOption;
    CComponentsLogOption *mp_componentLogOption;

private:
    void readDeployPair(QStringList &args, const JSharedPtr &node);
};

class CNodesCancelpendingOption : public CNodesOption
{
public:
    CNodesCancelpendingOption();
    ~CNodesCancelpendingOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    bool m_cancel;
};

class CComponentsLogOption : public CBaseOption
{
public:
    CComponentsLogOption();
    ~CComponentsLogOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CComponentsOption : public CBaseOption
{
public:
    CComponentsOption();
    ~CComponentsOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CNodesInventoryOption : public CBaseOption
{
public:
    CNodesInventoryOption();
    ~CNodesInventoryOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

private:
    void readSchedulePair(QStringList &args, const JSharedPtr &node);
};

}  // namespace TarvoBinary
