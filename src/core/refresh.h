#pragma once

// RefreshAll and the few calls between windows. Each window registers its part at start,
// so no subsystem needs the header of a window beside or above it.

#include <QtGlobal>

#include <functional>

struct WindowHooks {
    // The steps of RefreshAll, in their order.
    std::function<void()> updateMainWindow;
    std::function<void()> refreshNodeInfo;
    std::function<void(quint8)> applyLanguage;
    // Renames every node of the topic tree to its caption in the language (the one text of
    // ApplyLanguage that needs the main window's own data).
    std::function<void(quint8)> applyTreeCaptions;

    // Menu commands of the main window.
    std::function<void()> showTesting;
    std::function<void()> showPreferences;
    std::function<void()> showMaster;
    std::function<void()> showQuestionManager;
    std::function<void()> showAbout;
    // Brings the main window to the front (preferences and About box on closing).
    std::function<void()> bringMainWindowForward;
};

WindowHooks &windowHooks();

// Applies every change of state to all windows; does nothing before AppReady.
void RefreshAll();
