#pragma once

#include <QtGlobal>

// Must run before the QApplication is created: shares OpenGL contexts for QtWebEngine, gives the
// embedded Chromium the switches that keep pages off the network and, only when the process
// runs as root, switches Chromium's sandbox off (it refuses to start as root with it).
void PrepareWebEngineEnvironment();

// The most data memory (the kernel's RLIMIT_DATA: heap, typed arrays, every private writable
// mapping) one renderer may hold: about 1 GiB above what one of the program's pages needs.
inline constexpr quint64 RendererDataLimitBytes = quint64(1280) << 20;

// Lowers the data limit of the engine's zygote processes, which every renderer is forked from
// and inherits it of, and of the renderer rendererPid (when > 0), to RendererDataLimitBytes. A
// page over the limit fails to allocate (a typed array throws) or its renderer ends, and the
// panel says so. The engine may start its zygotes only with its first renderer: call this once
// the engine runs (after its first profile exists) and for every renderer that starts. A zygote
// is limited once. Returns whether the renderer is bounded now.
bool BoundRendererMemory(qint64 rendererPid = 0);
