#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QPixmap>
#include <QString>
#include <QStyle>

class QStyleOptionGroupBox;

// A group box that draws its frame once for its size and look and copies it afterwards. A style
// may draw the frame by stretching a picture over the whole box, which for a large box costs
// more than everything inside it; a window that is repainted whole at every change of its
// height (a question with pictures) pays that at every step.
//
// The copy is made on the background colour under the box, so what is drawn on it is what the
// style would draw there itself. A box that can be ticked, or that lies on anything but a plain
// colour, is drawn as QGroupBox draws it.
class CachedGroupBox final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CachedGroupBox)

public:
    using QGroupBox::QGroupBox;

    // Whether the last paint was copied from the cache (for tests and measurements).
    bool lastPaintCopied() const { return m_lastPaintCopied; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The colour every ancestor leaves under the box, or an invalid one when that is not one
    // plain colour.
    QColor backgroundColour() const;
    // What the drawing of the frame depends on, compared field by field at every paint (a text
    // key of the same took ten times as long to build).
    struct Look {
        const QStyle *style = nullptr;
        QSize size;
        qreal ratio = 0;
        QStyle::State state;
        qint64 palette = 0;
        int colourGroup = 0;
        QRgb background = 0;
        int features = 0;
        Qt::Alignment textAlignment;
        int lineWidth = 0;
        int midLineWidth = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QFont font;
        QString text;
        bool operator==(const Look &other) const = default;
    };
    Look lookOf(const QStyleOptionGroupBox &option, const QColor &background) const;

    QPixmap m_frame;
    Look m_frameLook;
    bool m_lastPaintCopied = false;
};
