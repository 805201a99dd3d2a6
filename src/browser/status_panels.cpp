#include "browser/status_panels.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

StatusPanels::StatusPanels(int count, QWidget *parent) : QWidget(parent), m_panels(count)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int StatusPanels::panelWidth(int index) const
{
    return m_panels.value(index).width;
}

void StatusPanels::setPanelWidth(int index, int width)
{
    if (index < 0 || index >= count() || m_panels[index].width == width)
        return;
    m_panels[index].width = width;
    update();
}

QString StatusPanels::panelText(int index) const
{
    return m_panels.value(index).text;
}

void StatusPanels::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= count() || m_panels[index].text == text)
        return;
    m_panels[index].text = text;
    update(outerRect(index));
}

void StatusPanels::setPanelAlignment(int index, Qt::Alignment alignment)
{
    if (index >= 0 && index < count())
        m_panels[index].alignment = alignment;
}

void StatusPanels::setOwnerDrawn(int index, bool ownerDrawn)
{
    if (index >= 0 && index < count())
        m_panels[index].ownerDrawn = ownerDrawn;
}

QRect StatusPanels::outerRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index && i < count(); ++i)
        left += m_panels[i].width;
    return QRect(left, 0, panelWidth(index), height());
}

QRect StatusPanels::panelRect(int index) const
{
    // Panels touch; each keeps a pixel of bevel around its inside and a gap of two on the right.
    return outerRect(index).adjusted(1, 2, -3, -1);
}

void StatusPanels::redrawPanel(int index)
{
    update(outerRect(index));
}

QSize StatusPanels::sizeHint() const
{
    int width = 0;
    for (const Panel &panel : m_panels)
        width += panel.width;
    return QSize(width, fontMetrics().height() + 6);
}

void StatusPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    for (int i = 0; i < count(); ++i) {
        const QRect inside = panelRect(i);
        if (!inside.isValid())
            continue;
        // Sunken bevel.
        const QRect bevel = inside.adjusted(-1, -1, 0, 0);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(bevel.topLeft(), bevel.topRight());
        painter.drawLine(bevel.topLeft(), bevel.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(bevel.bottomLeft() + QPoint(0, 1), bevel.bottomRight() + QPoint(1, 1));
        painter.drawLine(bevel.topRight() + QPoint(1, 0), bevel.bottomRight() + QPoint(1, 1));

        const Panel &panel = m_panels[i];
        painter.save();
        painter.setClipRect(inside);
        if (panel.ownerDrawn) {
            if (drawPanel)
                drawPanel(painter, i, inside);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(inside.adjusted(2, 0, -2, 0), int(panel.alignment), panel.text);
        }
        painter.restore();
    }
}
