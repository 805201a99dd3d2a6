#pragma once

#include <QIcon>

// The program's icon (main window and About box): the scalable picture where the platform
// can draw it, and renderings of it at the sizes the windows use where it cannot.
QIcon TavikIcon();
