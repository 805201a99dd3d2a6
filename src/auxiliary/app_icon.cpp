#include "auxiliary/app_icon.h"

using namespace Qt::StringLiterals;

QIcon TavikIcon()
{
    // Drawn from the one SVG at every size (Qt's SVG icon engine, libqt6svg6).
    return QIcon(u":/tavik.svg"_s);
}
