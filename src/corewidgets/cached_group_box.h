#pragma once

#include <QColor>
#include <QGroupBox>
#include <QPixmap>
#include <QString>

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
    // What the drawing of the frame depends on.
    QString lookKey(const QStyleOptionGroupBox &option, const QColor &background) const;

    QPixmap m_frame;
    QString m_frameKey;
    bool m_lastPaintCopied = false;
};
