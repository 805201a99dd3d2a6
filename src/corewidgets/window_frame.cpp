#include "corewidgets/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

FrameWatcher::FrameWatcher(QWidget *window, std::function<void()> framed)
    : QObject(window), m_window(window), m_framed(std::move(framed))
{
    window->installEventFilter(this);
    watchHandle();
}

void FrameWatcher::watchHandle()
{
    QWindow *handle = m_window->windowHandle();
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool FrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // The native window exists by now; the frame follows its first exposure.
            watchHandle();
            m_waitingForExposure = true;
            break;
        case QEvent::WinIdChange:
            // Qt makes a new native window when a child needs another kind of surface (a web
            // view, for one).
            watchHandle();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // A window manager may send the frame's extents only after mapping the window.
            if (!m_waitingForExposure && m_window->isVisible() &&
                FrameMargins(m_window) != m_margins)
                report();
            break;
        default:
            break;
        }
    } else if (watched == m_handle && event->type() == QEvent::Expose) {
        if (m_waitingForExposure && m_handle->isExposed()) {
            m_waitingForExposure = false;
            report();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FrameWatcher::report()
{
    m_margins = FrameMargins(m_window);
    if (m_framed)
        m_framed();
}

QMargins FrameMargins(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QPoint KeptWithin(const QRect &outer, const QRect &area)
{
    QPoint corner = outer.topLeft();
    if (outer.right() > area.right())
        corner.setX(area.right() - outer.width() + 1);
    if (outer.bottom() > area.bottom())
        corner.setY(area.bottom() - outer.height() + 1);
    corner.setX(qMax(corner.x(), area.left()));
    corner.setY(qMax(corner.y(), area.top()));
    return corner;
}

QPoint CentredOn(const QRect &owner, const QSize &box)
{
    return {owner.left() + owner.width() / 2 - box.width() / 2,
            owner.top() + owner.height() / 2 - box.height() / 2};
}

void CentreWindow(QWidget *window, const QSize &outer, const QWidget *owner)
{
    if (owner && owner->isVisible() && owner != window) {
        const QRect ownerFrame = owner->frameGeometry();
        const QPoint corner = CentredOn(ownerFrame, outer);
        const QScreen *screen = owner->screen();
        window->move(screen ? KeptWithin(QRect(corner, outer), screen->availableGeometry())
                            : corner);
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(CentredOn(screen->availableGeometry(), outer));
}

OwnerCentring::OwnerCentring(QWidget *window, std::function<const QWidget *()> owner)
    : QObject(window), m_window(window), m_owner(std::move(owner))
{
    window->installEventFilter(this);
    new FrameWatcher(window, [this] { place(true); });
}

bool OwnerCentring::eventFilter(QObject *watched, QEvent *event)
{
    // Before it is mapped, so that it seldom moves once on screen.
    if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
        place(false);
    return QObject::eventFilter(watched, event);
}

void OwnerCentring::place(bool framed)
{
    const QWidget *owner = m_owner ? m_owner() : nullptr;
    // Until it is framed, its frame is taken to be its owner's.
    const QSize outer = framed ? m_window->frameGeometry().size()
                               : m_window->size().grownBy(owner ? FrameMargins(owner) : QMargins());
    CentreWindow(m_window, outer, owner);
}
