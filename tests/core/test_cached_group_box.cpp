// A group box that copies its frame looks as a plain group box does, however its look was
// changed since it was last drawn, and draws as a plain one where a copy could differ.

#include "corewidgets/cached_group_box.h"
#include "test_support.h"

#include <QLabel>
#include <QLinearGradient>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

enum class Change {
    None,
    Resized,
    Titled,
    Disabled,
    Flat,
    RightToLeft,
    OtherBackground,
    GradientBackground,
    Checkable
};

// A window with a page at an odd offset, as a tab page lies in its window, and the box on it
// with an opaque child of its own, as the letters of the pictures are.
struct Scene {
    QWidget window;
    QGroupBox *box = nullptr;

    explicit Scene(bool cached)
    {
        window.resize(420, 320);
        auto *page = new QWidget(&window);
        page->setGeometry(9, 31, 400, 280);
        box = cached ? new CachedGroupBox(page) : new QGroupBox(page);
        box->setGeometry(3, 5, 341, 227);
        auto *letter = new QLabel(u"(a)"_s, box);
        letter->setAutoFillBackground(true);
        letter->move(104, 200);
    }

    QImage pixels() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void apply(Change change)
    {
        QPalette palette = window.palette();
        switch (change) {
        case Change::None:
            break;
        case Change::Resized:
            box->resize(212, 150);
            break;
        case Change::Titled:
            box->setTitle(u"Odpovědi"_s);
            break;
        case Change::Disabled:
            box->setTitle(u"Obrázky"_s);
            box->setEnabled(false);
            break;
        case Change::Flat:
            box->setFlat(true);
            break;
        case Change::RightToLeft:
            box->setTitle(u"Answers"_s);
            box->setLayoutDirection(Qt::RightToLeft);
            break;
        case Change::OtherBackground:
            palette.setColor(QPalette::Window, QColor(200, 220, 240));
            window.setPalette(palette);
            break;
        case Change::GradientBackground: {
            QLinearGradient gradient(0, 0, 0, 320);
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(1, QColor(90, 120, 160));
            palette.setBrush(QPalette::Window, gradient);
            window.setPalette(palette);
            break;
        }
        case Change::Checkable:
            box->setCheckable(true);
            break;
        }
    }
};

} // namespace

class TestCachedGroupBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksAsAPlainGroupBox_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("copied");
        QTest::newRow("as made") << Change::None << true;
        QTest::newRow("resized") << Change::Resized << true;
        QTest::newRow("titled") << Change::Titled << true;
        QTest::newRow("disabled") << Change::Disabled << true;
        QTest::newRow("flat") << Change::Flat << true;
        QTest::newRow("right to left") << Change::RightToLeft << true;
        QTest::newRow("other background colour") << Change::OtherBackground << true;
        // Neither can be copied on one colour: drawn as a plain box draws itself.
        QTest::newRow("gradient background") << Change::GradientBackground << false;
        QTest::newRow("checkable") << Change::Checkable << false;
    }
    void looksAsAPlainGroupBox()
    {
        QFETCH(Change, change);
        QFETCH(bool, copied);
        Scene plain(false);
        Scene cached(true);
        const auto *box = static_cast<CachedGroupBox *>(cached.box);
        // Drawn once as made, so that a copy of the old look is there to be wrongly reused.
        QCOMPARE(cached.pixels(), plain.pixels());
        QVERIFY(box->lastPaintCopied());

        plain.apply(change);
        cached.apply(change);
        const QImage expected = plain.pixels();
        QCOMPARE(cached.pixels(), expected);
        QCOMPARE(box->lastPaintCopied(), copied);
        // And again from the copy.
        QCOMPARE(cached.pixels(), expected);
    }
};

TAVIK_TEST_MAIN(TestCachedGroupBox)
#include "test_cached_group_box.moc"
