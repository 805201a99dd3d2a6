#include "core/refresh.h"

#include "core/support_unit.h"

WindowHooks &windowHooks()
{
    static WindowHooks hooks;
    return hooks;
}

void RefreshAll()
{
    if (!AppReady)
        return;
    const WindowHooks &hooks = windowHooks();
    if (hooks.updateMainWindow)
        hooks.updateMainWindow();
    if (hooks.refreshNodeInfo)
        hooks.refreshNodeInfo();
    if (hooks.applyLanguage)
        hooks.applyLanguage(Language);
}
