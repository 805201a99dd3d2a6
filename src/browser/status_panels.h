#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// The main window's status bar: a row of sunken panels of set widths, each either showing a
// text or drawn by its owner.
class StatusPanels final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusPanels)

public:
    explicit StatusPanels(int count, QWidget *parent = nullptr);

    int count() const { return int(m_panels.size()); }
    int panelWidth(int index) const;
    void setPanelWidth(int index, int width);
    QString panelText(int index) const;
    // A text too long for its panel is cut at its end with "…"; the whole text is the
    // panel's tooltip and, with the other panels' texts, the bar's accessible name.
    void setPanelText(int index, const QString &text);
    // The text as the panel shows it.
    QString shownText(int index) const;
    void setPanelAlignment(int index, Qt::Alignment alignment);
    // An owner-drawn panel is painted by drawPanel instead of showing its text.
    void setOwnerDrawn(int index, bool ownerDrawn);
    // Where panel `index` lies, its bevel excluded.
    QRect panelRect(int index) const;
    void redrawPanel(int index);

    std::function<void(QPainter &, int index, const QRect &rect)> drawPanel;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Panel {
        int width = 50;
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool ownerDrawn = false;
    };
    QRect outerRect(int index) const;
    QRect textRect(int index) const;
    void updateAccessibleName();
    QList<Panel> m_panels;
};
