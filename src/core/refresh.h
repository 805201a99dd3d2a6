#pragma once

// RefreshAll: every change of state is shown in all windows through it. The windows live
// above this library, so whoever owns them (the program, or a test) provides the steps.

#include <QtGlobal>

class RefreshSteps
{
public:
    // The steps of RefreshAll, called in this order.
    virtual void UpdateMainWindow() = 0;
    virtual void RefreshNodeInfo() = 0;
    virtual void ApplyLanguage(quint8 language) = 0;

protected:
    ~RefreshSteps() = default;
};

// Installs the steps RefreshAll calls (nullptr: none). The caller keeps ownership and removes
// them before they go away.
void setRefreshSteps(RefreshSteps *steps);
RefreshSteps *refreshSteps();

// Applies every change of state to all windows; does nothing before AppReady.
void RefreshAll();
