#pragma once

// Two small controls of the main window: the rectangle shapes that mark and activate a
// panel, and the button bar of a document panel with its bevel on the top edge.

#include <QColor>
#include <QFrame>
#include <QWidget>

// A filled rectangle with a black border; reports any mouse button pressed on it, and Space
// while it has the keyboard. A screen reader sees a radio button, checked while the shape is
// filled in any colour but white (the colour of the panel that is not active).
class PanelShape final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelShape)

public:
    explicit PanelShape(QWidget *parent = nullptr);

    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor &color);
    bool isMarked() const { return m_brush != Qt::white; }
    // As a press of a mouse button.
    void press();

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_brush = Qt::white;
};

// A panel whose top edge is a lowered bevel of a given width; a wide bevel marks the active
// panel.
class BevelPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BevelPanel)

public:
    explicit BevelPanel(QWidget *parent = nullptr);

    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bevelWidth = 1;
};
