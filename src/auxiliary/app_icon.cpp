#include "app_icon.h"

using namespace Qt::StringLiterals;

static void initAuxiliaryResources()
{
    Q_INIT_RESOURCE(auxiliary);
}

QIcon TavikIcon()
{
    initAuxiliaryResources();
    QIcon icon(u":/tavik.svg"_s);
    for (const int size : {16, 33, 64})
        icon.addFile(u":/auxiliary/tavik-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}
