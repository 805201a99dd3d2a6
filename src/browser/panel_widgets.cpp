#include "browser/panel_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace
{

class PanelShapeAccessible final : public QAccessibleWidget
{
public:
    explicit PanelShapeAccessible(PanelShape *shape)
        : QAccessibleWidget(shape, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = shape()->isMarked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && shape()->isEnabled())
            shape()->press();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    PanelShape *shape() const { return static_cast<PanelShape *>(widget()); }
};

QAccessibleInterface *panelShapeAccessible(const QString &className, QObject *object)
{
    if (className == u"PanelShape" && object && object->isWidgetType())
        return new PanelShapeAccessible(static_cast<PanelShape *>(object));
    return nullptr;
}

} // namespace

PanelShape::PanelShape(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(panelShapeAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    // Tab only: a click acts at once and leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
}

void PanelShape::setBrushColor(const QColor &color)
{
    if (m_brush == color)
        return;
    const bool wasMarked = isMarked();
    m_brush = color;
    update();
    if (wasMarked != isMarked()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void PanelShape::press()
{
    Q_EMIT pressed();
}

void PanelShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(isEnabled() ? Qt::black : Qt::gray, 1));
    painter.setBrush(m_brush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The keyboard's place, drawn whatever the style: dotted on both the yellow and the white.
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void PanelShape::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    press();
}

void PanelShape::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        press();
        return;
    }
    QWidget::keyPressEvent(event);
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
