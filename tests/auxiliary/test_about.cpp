// The About box: its contents, placement, title by language, the mail links and closing; and
// the authors' configuration file.

#include "auxiliary/about_unit.h"
#include "auxiliary/app_icon.h"
#include "core/version_note.h"
#include "corewidgets/window_frame.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// This test carries the product's version, as the program does.
TAVIK_DEFINE_VERSION_NOTE(1, 0, 0, 1);

namespace
{

TAuthors sampleAuthors()
{
    return {{{u"Jana Nováková"_s, u"jana@example.invalid"_s},
             {u"Petr Svoboda"_s, u"petr@example.invalid"_s},
             {u"Eva Dvořáková"_s, u"eva@example.invalid"_s},
             {u"Karel Černý"_s, u"karel@example.invalid"_s}}};
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_main;

    QLabel *label(QWidget *box, int number) const
    {
        return box->findChild<QLabel *>(u"Label"_s + QString::number(number));
    }

private Q_SLOTS:
    void iconIsDrawnAtEverySize_data()
    {
        QTest::addColumn<int>("extent");
        QTest::newRow("menu") << 16;
        QTest::newRow("about box") << 33;
        QTest::newRow("large") << 256;
    }
    void iconIsDrawnAtEverySize()
    {
        QFETCH(int, extent);
        // The icon comes from the SVG alone; without the SVG engine it would be empty.
        const QImage image = TavikIcon().pixmap(extent).toImage();
        QCOMPARE(image.size(), QSize(extent, extent));
        int opaque = 0;
        for (int y = 0; y < extent; ++y)
            for (int x = 0; x < extent; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(opaque > extent * extent / 2, qPrintable(QString::number(opaque)));
    }

    void init()
    {
        ResetAllState();
        m_main = std::make_unique<QWidget>();
        m_main->setObjectName(u"Main_Form"_s);
        m_main->setGeometry(100, 50, 1020, 770);
    }
    void cleanup() { m_main.reset(); }

    void centredOn_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("example") << QRect(100, 50, 1020, 770) << QSize(254, 152)
                                 << QPoint(483, 359);
        // Each half is truncated on its own: 1021 / 2 = 510, 255 / 2 = 127.
        QTest::newRow("odd sizes")
            << QRect(100, 50, 1021, 771) << QSize(255, 153) << QPoint(483, 359);
        QTest::newRow("left of the screen")
            << QRect(-500, -20, 1020, 770) << QSize(254, 152) << QPoint(-117, 289);
        QTest::newRow("box larger than owner")
            << QRect(0, 0, 100, 100) << QSize(254, 152) << QPoint(-77, -26);
    }
    void centredOn()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, box);
        QFETCH(QPoint, corner);
        QCOMPARE(CentredOn(owner, box), corner);
    }

    void contents()
    {
        TAbout_Form box(m_main.get(), sampleAuthors());
        QCOMPARE(box.size(), QSize(248, 130));
        QCOMPARE(label(&box, 1)->text(), u"Tavik"_s);
        QVERIFY(label(&box, 1)->font().bold());
        QCOMPARE(label(&box, 2)->text(), u"v. 1.0.1"_s);
        auto *image = box.findChild<QLabel *>(u"Image1"_s);
        QCOMPARE(image->size(), QSize(33, 33));
        QVERIFY(!image->pixmap().isNull());
        QCOMPARE(image->pixmap().size(), QSize(33, 33));
        const TAuthors authors = sampleAuthors();
        for (int tag = 1; tag <= 4; ++tag) {
            QLabel *author = label(&box, tag + 5);
            QCOMPARE(author->text(), authors[tag - 1].name);
            QCOMPARE(author->property("tag").toInt(), tag);
            QCOMPARE(author->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        }
        // One under another in the order of their numbers, right of the icon.
        const int order[] = {1, 2, 6, 7, 8, 9};
        for (int i = 1; i < 6; ++i)
            QVERIFY(label(&box, order[i])->y() >= label(&box, order[i - 1])->geometry().bottom());
        for (const int number : order)
            QVERIFY(label(&box, number)->x() > image->geometry().right());
        QVERIFY(box.windowFlags().testFlag(Qt::Tool));
    }

    void placedOnTheMainWindowsCentre()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // Outer geometry 100, 50, 1020 x 770, whatever frame the platform draws.
        const QSize frame = m_main->frameGeometry().size() - m_main->size();
        m_main->move(100, 50);
        m_main->resize(QSize(1020, 770) - frame);
        QTRY_COMPARE(m_main->frameGeometry(), QRect(100, 50, 1020, 770));

        TAbout_Form box(m_main.get(), sampleAuthors());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A tool window's frame need not be the main window's: the box's own counts.
        const QSize outer = box.frameGeometry().size();
        QCOMPARE(outer, box.size().grownBy(FrameMargins(&box)));
        QTRY_COMPARE(box.frameGeometry().topLeft(),
                     QPoint(100 + 510 - outer.width() / 2, 50 + 385 - outer.height() / 2));
    }

    void titleByLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("czech") << 0 << u"O aplikaci"_s;
        QTest::newRow("english") << 1 << u"About"_s;
        QTest::newRow("other value") << 7 << u"About"_s;
    }
    void titleByLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        Language = quint8(language);
        TAbout_Form box(m_main.get(), sampleAuthors());
        QCOMPARE(box.windowTitle(), title);
        // A new box follows a switch made meanwhile.
        Language = Language == langCzech ? langEnglish : langCzech;
        TAbout_Form next(m_main.get(), sampleAuthors());
        QCOMPARE(next.windowTitle(), Language == langCzech ? u"O aplikaci"_s : u"About"_s);
    }

    void mailUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("plain") << u"eva@example.invalid"_s
                               << QByteArray("mailto:eva@example.invalid");
        QTest::newRow("query characters")
            << u"x?subject=hi&cc=evil@example.invalid"_s
            << QByteArray("mailto:x%3Fsubject%3Dhi%26cc%3Devil@example.invalid");
        QTest::newRow("blank and hash")
            << u"a b#c@example.invalid"_s << QByteArray("mailto:a%20b%23c@example.invalid");
        QTest::newRow("percent") << u"100%@example.invalid"_s
                                 << QByteArray("mailto:100%25@example.invalid");
        QTest::newRow("non-ascii")
            << u"žák@example.invalid"_s << QByteArray("mailto:%C5%BE%C3%A1k@example.invalid");
        QTest::newRow("empty") << QString() << QByteArray("mailto:");
    }
    void mailUrl()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, url);
        const QUrl mail = TAbout_Form::MailUrl(address);
        QVERIFY(mail.isValid());
        QCOMPARE(mail.toEncoded(), url);
        QCOMPARE(mail.scheme(), u"mailto"_s);
        QVERIFY(!mail.hasQuery());
        QVERIFY(!mail.hasFragment());
        QCOMPARE(mail.path(QUrl::FullyDecoded), address);
    }

    void authorClickOpensMail_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("url");
        QTest::newRow("first") << 6 << u"mailto:jana@example.invalid"_s;
        QTest::newRow("third") << 8 << u"mailto:eva@example.invalid"_s;
        QTest::newRow("fourth") << 9 << u"mailto:karel@example.invalid"_s;
    }
    void authorClickOpensMail()
    {
        QFETCH(int, label);
        QFETCH(QString, url);
        FakeShell shell;
        TAbout_Form box(m_main.get(), sampleAuthors());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(this->label(&box, label), Qt::LeftButton);
        QCOMPARE(shell.openedUrls, (QList<QUrl>{QUrl(url)}));
    }

    // The keyboard alone: Tab to an author, Enter or Space.
    void authorByKeyboard_data()
    {
        QTest::addColumn<int>("tabs"); // from the first author
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("url");
        QTest::newRow("enter on the first")
            << 0 << int(Qt::Key_Return) << u"mailto:jana@example.invalid"_s;
        QTest::newRow("space on the third")
            << 2 << int(Qt::Key_Space) << u"mailto:eva@example.invalid"_s;
        QTest::newRow("keypad enter on the fourth")
            << 3 << int(Qt::Key_Enter) << u"mailto:karel@example.invalid"_s;
        QTest::newRow("another key") << 1 << int(Qt::Key_A) << QString();
    }
    void authorByKeyboard()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, url);
        FakeShell shell;
        TAbout_Form box(m_main.get(), sampleAuthors());
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QLabel *first = label(&box, 6);
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), label(&box, 6 + tabs));
        QVERIFY(QApplication::focusWidget()->font().underline());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(shell.openedUrls, url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)});
        QCOMPARE(QApplication::focusWidget()->accessibleDescription(),
                 QUrl(url.isEmpty() ? u"mailto:petr@example.invalid"_s : url).path());
    }

    void otherClicksDoNothing()
    {
        FakeShell shell;
        TAbout_Form box(m_main.get(), sampleAuthors());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(label(&box, 1), Qt::LeftButton);
        QTest::mouseClick(label(&box, 2), Qt::LeftButton);
        QTest::mouseClick(box.findChild<QLabel *>(u"Image1"_s), Qt::LeftButton);
        QVERIFY(shell.openedUrls.isEmpty());
        // A tag without an author has no address.
        box.L_Mail_AddressClick(5);
        QCOMPARE(shell.openedUrls, (QList<QUrl>{QUrl(u"mailto:"_s)}));
    }

    void escapeClosesAndBringsTheMainWindowForward()
    {
        int forward = 0;
        auto *box = new TAbout_Form(m_main.get(), sampleAuthors());
        connect(box, &TAbout_Form::mainWindowForwardRequested, this, [&] { ++forward; });
        bool visibleWhenOpen = false;
        WhenModalOpens([&](QWidget *modal) {
            visibleWhenOpen = modal == box;
            QTest::keyClick(modal, Qt::Key_Return); // does nothing: the box has no buttons
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        box->exec();
        delete box;
        QVERIFY(visibleWhenOpen);
        QCOMPARE(forward, 1);
    }

    void closeBoxBringsTheMainWindowForward()
    {
        int forward = 0;
        TAbout_Form box(m_main.get(), sampleAuthors());
        connect(&box, &TAbout_Form::mainWindowForwardRequested, this, [&] { ++forward; });
        box.show();
        QVERIFY(box.close());
        QVERIFY(!box.isVisible());
        QCOMPARE(forward, 1);
    }

    void authorsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"authors.ini"_s);
        // Missing file: the placeholders.
        const TAuthors placeholders = ReadAuthors(path);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(placeholders[i].name, u"Author %1"_s.arg(i + 1));
            QCOMPARE(placeholders[i].mail, u"author%1@example.invalid"_s.arg(i + 1));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; filled in by the distributor\n[Authors]\nname1=Jana Nov\xc3\xa1kov\xc3\xa1\n"
                   "mail1=jana@example.invalid\nname3=Eva\n");
        file.close();
        const TAuthors read = ReadAuthors(path);
        QCOMPARE(read[0].name, u"Jana Nováková"_s);
        QCOMPARE(read[0].mail, u"jana@example.invalid"_s);
        QCOMPARE(read[1].name, u"Author 2"_s);
        QCOMPARE(read[2].name, u"Eva"_s);
        QCOMPARE(read[2].mail, u"author3@example.invalid"_s);
    }

    // Each value is one string as written, whatever it holds.
    void authorsFileValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("comma")
            << QByteArray("name1=doc. Ing. Kv\xc4\x9btoslava Nov\xc3\xa1kov\xc3\xa1, CSc.")
            << u"doc. Ing. Květoslava Nováková, CSc."_s;
        QTest::newRow("two commas") << QByteArray("name1=a,b , c") << u"a,b , c"_s;
        QTest::newRow("quoted") << QByteArray("name1=\" Eva \"") << u" Eva "_s;
        QTest::newRow("equals and semicolon") << QByteArray("name1=A=B; C") << u"A=B; C"_s;
        QTest::newRow("blanks around") << QByteArray("  name1 =  Eva  ") << u"Eva"_s;
        QTest::newRow("empty") << QByteArray("name1=") << QString();
        QTest::newRow("markup stays text") << QByteArray("name1=<b>Eva</b>") << u"<b>Eva</b>"_s;
    }
    void authorsFileValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"authors.ini"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // With a byte-order mark and Windows line ends, as an editor there may save it.
        file.write("\xef\xbb\xbf[Other]\r\nname1=not this\r\n[Authors]\r\n" + line +
                   "\r\nmail1=a@example.invalid\r\n");
        file.close();
        const TAuthors read = ReadAuthors(path);
        QCOMPARE(read[0].name, name);
        QCOMPARE(read[0].mail, u"a@example.invalid"_s);

        TAbout_Form box(m_main.get(), read);
        QLabel *shown = label(&box, 6);
        QCOMPARE(shown->text(), name);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QCOMPARE(ShownToolTip(shown->toolTip()), u"a@example.invalid"_s);
    }

    // A file that cannot be an authors file gives the placeholders at once: a pipe is never
    // waited on, a file over 64 KiB is not read at all.
    void authorsFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("64 KiB") << u"64 KiB"_s << true;
        QTest::newRow("one byte more") << u"64 KiB + 1"_s << false;
        QTest::newRow("named pipe") << u"pipe"_s << false;
        QTest::newRow("folder") << u"folder"_s << false;
    }
    void authorsFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"authors.ini"_s);
        if (kind == u"pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(u"authors.ini"_s));
        } else {
            QByteArray bytes = "[Authors]\nname1=Eva\n;";
            const qsizetype size = kind == u"64 KiB" ? 64 * 1024 : 64 * 1024 + 1;
            bytes += QByteArray(size - bytes.size() - 1, 'x') + '\n';
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), size);
        }
        const TAuthors authors = ReadAuthors(path);
        QCOMPARE(authors[0].name, read ? u"Eva"_s : u"Author 1"_s);
        QCOMPARE(authors[1].name, u"Author 2"_s);
    }

    void shippedAuthorsFileBesideTheProgram()
    {
        const QString shipped = BuiltBinDir() + u"/authors.ini"_s;
        QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
        const TAuthors authors = ReadAuthors(shipped);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!authors[i].name.isEmpty());
            QVERIFY(authors[i].mail.contains(u'@'));
        }
        // Each author has an address of their own.
        QCOMPARE(QSet<QString>({authors[0].mail, authors[1].mail, authors[2].mail, authors[3].mail})
                     .size(),
                 4);
    }
};

TAVIK_TEST_MAIN(TestAbout)
#include "test_about.moc"
