#include "browser/status_panels.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

using namespace Qt::StringLiterals;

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
    updateAccessibleName();
}

QString StatusPanels::shownText(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    return fontMetrics().elidedText(m_panels[index].text, Qt::ElideRight, textRect(index).width());
}

void StatusPanels::updateAccessibleName()
{
    QStringList texts;
    for (const Panel &panel : std::as_const(m_panels)) {
        if (!panel.ownerDrawn && !panel.text.isEmpty())
            texts << panel.text;
    }
    const QString name = texts.join(u", "_s);
    if (accessibleName() != name)
        setAccessibleName(name);
}

bool StatusPanels::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (int i = 0; i < count(); ++i) {
            if (!m_panels[i].ownerDrawn && outerRect(i).contains(help->pos()) &&
                shownText(i) != m_panels[i].text) {
                QToolTip::showText(help->globalPos(), m_panels[i].text, this, outerRect(i));
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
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

QRect StatusPanels::textRect(int index) const
{
    return panelRect(index).adjusted(2, 0, -2, 0);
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
            painter.drawText(textRect(i), int(panel.alignment), shownText(i));
        }
        painter.restore();
    }
}
