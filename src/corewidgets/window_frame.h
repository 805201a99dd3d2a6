#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

// Until a window manager has framed a window, its frameGeometry() is only its client area, so
// a size or position meant from edge to edge (frame included) is right only once the frame is
// known. FrameWatcher calls back then: at the window's first exposure after every showing,
// and whenever the window manager changes the frame afterwards.
class FrameWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameWatcher)

public:
    // `window` is a top-level widget; the watcher is its child and lives as long as it.
    FrameWatcher(QWidget *window, std::function<void()> framed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchHandle();
    void report();

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    std::function<void()> m_framed;
    bool m_waitingForExposure = false;
    QMargins m_margins;
};

// The frame around a window's client area as the window manager draws it (all zero while the
// window has none or it is not known yet).
QMargins FrameMargins(const QWidget *window);

// The window's outer geometry moved as little as possible so that it lies within `area`; when
// it is larger than `area`, its top left corner stays inside.
QPoint KeptWithin(const QRect &outer, const QRect &area);

// Top-left corner that centres a window of outer size `box` on a window of outer geometry
// `owner`: each half is an integer division by 2.
QPoint CentredOn(const QRect &owner, const QSize &box);

// Opens a window centred on the window it belongs to at every showing (kept on the owner's
// screen), first by the frame it is likely to get, then by its own once known. Child of the
// window; `owner` is asked at each showing.
class OwnerCentring final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OwnerCentring)

public:
    OwnerCentring(QWidget *window, std::function<const QWidget *()> owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(bool framed);

    QWidget *m_window;
    std::function<const QWidget *()> m_owner;
};

// Moves `window` (of outer size `outer`) to the centre of `owner`, kept within the owner's
// screen; without an owner that is shown, to the centre of the primary screen.
void CentreWindow(QWidget *window, const QSize &outer, const QWidget *owner);
