#include "browser/panel_widgets.h"

#include <QMouseEvent>
#include <QPainter>

PanelShape::PanelShape(QWidget *parent) : QWidget(parent) {}

void PanelShape::setBrushColor(const QColor &color)
{
    if (m_brush == color)
        return;
    m_brush = color;
    update();
}

void PanelShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(isEnabled() ? Qt::black : Qt::gray, 1));
    painter.setBrush(m_brush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PanelShape::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT pressed();
}

BevelPanel::BevelPanel(QWidget *parent) : QFrame(parent) {}

void BevelPanel::setBevelWidth(int width)
{
    if (m_bevelWidth == width)
        return;
    m_bevelWidth = width;
    update();
}

void BevelPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Lowered: the shadow above, the light below.
    const int w = width();
    painter.fillRect(0, 0, w, m_bevelWidth, palette().color(QPalette::Dark));
    painter.fillRect(0, m_bevelWidth, w, 1, palette().color(QPalette::Light));
}
