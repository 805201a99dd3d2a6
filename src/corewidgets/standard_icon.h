#pragma once

#include <QIcon>
#include <QStyle>

// The application style's standard icon, made once per kind: the style reads and sizes its
// image files anew at every call (about half a millisecond each), and the windows ask for the
// same arrows many times while they are made. A change of the application's style makes the
// icons anew.
QIcon StandardIcon(QStyle::StandardPixmap kind);
