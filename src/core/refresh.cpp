/*
 * Passes each refresh to the installed steps in a fixed order, and does nothing until AppReady is
 * set and steps exist.
 */
#include "core/refresh.h"

#include "core/support_unit.h"

namespace
{
RefreshSteps *g_steps = nullptr;
} // namespace

void setRefreshSteps(RefreshSteps *steps)
{
    g_steps = steps;
}

RefreshSteps *refreshSteps()
{
    return g_steps;
}

void RefreshAll()
{
    if (!AppReady || !g_steps)
        return;
    g_steps->UpdateMainWindow();
    g_steps->RefreshNodeInfo();
    g_steps->ApplyLanguage(Language);
}
