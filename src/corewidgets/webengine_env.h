#pragma once

// Must run before the QApplication is created: shares OpenGL contexts for QtWebEngine, gives the
// embedded Chromium the switches that keep pages off the network and, only when the process
// runs as root, switches Chromium's sandbox off (it refuses to start as root with it).
void PrepareWebEngineEnvironment();
