#pragma once

// Must run before the QApplication is created: shares OpenGL contexts for QtWebEngine and,
// only when the process runs as root, switches Chromium's sandbox off (it refuses to start
// as root with it). Unless TAVIK_DEBUG=1, the engine's diagnostics are kept off the terminal.
void PrepareWebEngineEnvironment();
