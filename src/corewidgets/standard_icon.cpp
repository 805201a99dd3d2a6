#include "corewidgets/standard_icon.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

QIcon StandardIcon(QStyle::StandardPixmap kind)
{
    static QPointer<QStyle> cachedFor;
    static QHash<int, QIcon> icons;
    QStyle *style = QApplication::style();
    if (cachedFor != style) {
        icons.clear();
        cachedFor = style;
    }
    auto it = icons.constFind(int(kind));
    if (it == icons.constEnd())
        it = icons.insert(int(kind), style->standardIcon(kind));
    return *it;
}
