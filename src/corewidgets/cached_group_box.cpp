/*
 * Paints a group box from a stored pixmap and redraws that pixmap only when something its look
 * depends on has changed. paintEvent first asks backgroundColour for one opaque colour; without
 * it, or for a checkable box, QGroupBox does the painting and the stored pixmap is left alone.
 * Otherwise lookOf collects the values to compare, a mismatch redraws the frame, and the exposed
 * rectangles are copied from it.
 */
#include "corewidgets/cached_group_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

void CachedGroupBox::paintEvent(QPaintEvent *event)
{
    // Cleared first, so that the early return below reports an uncached paint.
    m_lastPaintCopied = false;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QColor background = isCheckable() ? QColor() : backgroundColour();
    if (!background.isValid()) {
        QGroupBox::paintEvent(event);
        return;
    }
    Look look = lookOf(option, background);
    if (m_frame.isNull() || !(look == m_frameLook)) {
        const qreal ratio = devicePixelRatio();
        // Allocated in device pixels: a 200 by 100 box at ratio 1.5 gets 300 by 150. The ratio set
        // next lets the style go on drawing in widget coordinates.
        QPixmap frame(size() * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(background);
        // As QGroupBox paints itself, with the painter the widget would set up.
        QStylePainter painter(&frame, this);
        painter.setPen(QPen(palette().brush(foregroundRole()), 1));
        painter.setBackground(palette().brush(backgroundRole()));
        painter.setFont(font());
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
        // Painting has to be finished before the pixmap is handed to m_frame.
        painter.end();
        m_frame = frame;
        m_frameLook = std::move(look);
    }
    // One rectangle at a time: where the region has holes (pictures that cover their part of
    // the box), a copy clipped to the whole region goes pixel by pixel instead of line by line.
    QPainter painter(this);
    for (const QRect &rect : event->region()) {
        painter.setClipRect(rect);
        // The source rectangle is in device pixels: at ratio 2, a rectangle at (10, 20) sized 30
        // by 40 is read from (20, 40), sized 60 by 80.
        painter.drawPixmap(
            rect, m_frame,
            QRectF(rect.topLeft() * devicePixelRatio(), rect.size() * devicePixelRatio()));
    }
    m_lastPaintCopied = true;
}

QColor CachedGroupBox::backgroundColour() const
{
    // Climbs until a widget fills its own background; those passed on the way fill nothing and let
    // it show through.
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_StyledBackground) ||
            widget->testAttribute(Qt::WA_TranslucentBackground))
            return {};
        if (widget->autoFillBackground() || widget->isWindow()) {
            const QBrush brush = widget->palette().brush(widget->backgroundRole());
            if (brush.style() != Qt::SolidPattern || !brush.isOpaque())
                return {};
            return brush.color();
        }
    }
    return {};
}

CachedGroupBox::Look CachedGroupBox::lookOf(const QStyleOptionGroupBox &option,
                                            const QColor &background) const
{
    // The values fill Look by position, so a new field needs its value at the same place here.
    return {style(),
            option.rect.size(),
            devicePixelRatio(),
            option.state,
            option.palette.cacheKey(),
            int(option.palette.currentColorGroup()),
            background.rgba(),
            int(option.features),
            option.textAlignment,
            option.lineWidth,
            option.midLineWidth,
            option.direction,
            font(),
            option.text};
}
