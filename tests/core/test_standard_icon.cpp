// The shared standard icons look as the application style's own, also after the application
// changes its style.

#include "corewidgets/standard_icon.h"
#include "test_support.h"

#include <QApplication>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

namespace
{

// Renders at one size and in one pixel format, because QImage compares formats along with pixels
// and two icons drawn alike could otherwise count as different.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Fusion with icons of one colour each, unlike any of Fusion's own.
class PlainIconStyle final : public QProxyStyle
{
public:
    // The proxy takes ownership of the Fusion style made here, so nothing else has to delete it.
    PlainIconStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap kind, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        Q_UNUSED(option);
        Q_UNUSED(widget);
        QPixmap pixmap(16, 16);
        // 7 and 360 share no factor, so two kinds get the same hue only if they lie a multiple of
        // 360 apart; kind 10, for example, gets hue 70.
        pixmap.fill(QColor::fromHsv(int(kind) * 7 % 360, 255, 255));
        return QIcon(pixmap);
    }
};

} // namespace

class TestStandardIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheApplicationStyle_data()
    {
        QTest::addColumn<int>("kind");
        for (const QStyle::StandardPixmap kind :
             {QStyle::SP_ArrowLeft, QStyle::SP_ArrowDown, QStyle::SP_DialogCloseButton,
              QStyle::SP_MediaPlay})
            QTest::addRow("%d", int(kind)) << int(kind);
    }
    void followsTheApplicationStyle()
    {
        QFETCH(int, kind);
        const auto pixmap = QStyle::StandardPixmap(kind);
        // Sets a known starting style, since the platform may have picked another one.
        QApplication::setStyle(QStringLiteral("Fusion"));
        const QImage fusion = imageOf(QApplication::style()->standardIcon(pixmap));
        QCOMPARE(imageOf(StandardIcon(pixmap)), fusion);
        // Asked again: the same.
        QCOMPARE(imageOf(StandardIcon(pixmap)), fusion);

        // QApplication takes ownership of the new style and drops the old one.
        QApplication::setStyle(new PlainIconStyle);
        const QImage plain = imageOf(QApplication::style()->standardIcon(pixmap));
        // Without this difference the next comparison would also pass for an icon kept from
        // Fusion.
        QVERIFY(plain != fusion);
        QCOMPARE(imageOf(StandardIcon(pixmap)), plain);

        // The way back: an icon remembered from the plain style must not appear now.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QCOMPARE(imageOf(StandardIcon(pixmap)), fusion);
    }
};

TAVIK_TEST_MAIN(TestStandardIcon)
#include "test_standard_icon.moc"
