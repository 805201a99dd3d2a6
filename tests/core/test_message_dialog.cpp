// Drives the real message dialogs: a timer finds the modal dialog, checks it and presses a key.

#include "core/shell.h"
#include "core/useful_routines_unit.h"
#include "corewidgets/message_dialog.h"
#include "corewidgets/real_shell.h"
#include "corewidgets/window_frame.h"
#include "test_support.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{

struct Seen {
    QString title;
    QStringList captions;
    QString text;
};

// Opens the dialog, records what it shows, answers with the key (or the close box) and
// returns the dialog's result.
int runAndAnswer(std::function<int()> open, Seen *seen, int key)
{
    WhenModalOpens([seen, key](QWidget *modal) {
        seen->title = modal->windowTitle();
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            seen->captions << button->text();
        if (auto *label = modal->findChild<QLabel *>(QStringLiteral("text")))
            seen->text = label->text();
        if (key == 0)
            modal->close();
        else
            QTest::keyClick(modal, Qt::Key(key));
    });
    return open();
}

} // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The messages go through the program's real dialogs here.
    void init()
    {
        ResetAllState();
        setAppShell(&m_shell);
    }
    void cleanup() { setAppShell(nullptr); }

    void localDialog_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key"); // 0: the close box
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("result");

        const int yesNo = mbYes | mbNo;
        const QStringList anoNe{QStringLiteral("ano"), QStringLiteral("ne")};
        QTest::newRow("yes/no enter")
            << int(MsgType::Confirmation) << yesNo << int(mbYes) << int(Qt::Key_Return)
            << QStringLiteral("potvrzení") << anoNe << mrYes;
        QTest::newRow("yes/no escape")
            << int(MsgType::Confirmation) << yesNo << int(mbYes) << int(Qt::Key_Escape)
            << QStringLiteral("potvrzení") << anoNe << mrNo;
        QTest::newRow("yes/no default no")
            << int(MsgType::Confirmation) << yesNo << int(mbNo) << int(Qt::Key_Return)
            << QStringLiteral("potvrzení") << anoNe << mrNo;
        QTest::newRow("yes/no close box") << int(MsgType::Confirmation) << yesNo << int(mbYes) << 0
                                          << QStringLiteral("potvrzení") << anoNe << mrCancel;
        QTest::newRow("ok enter") << int(MsgType::Error) << int(mbOK) << int(mbOK)
                                  << int(Qt::Key_Enter) << QStringLiteral("chyba")
                                  << QStringList{QStringLiteral("potvrdit")} << mrOk;
        QTest::newRow("ok escape")
            << int(MsgType::Information) << int(mbOK) << int(mbOK) << int(Qt::Key_Escape)
            << QStringLiteral("informace") << QStringList{QStringLiteral("potvrdit")} << mrOk;
        QTest::newRow("warning cancel")
            << int(MsgType::Warning) << int(mbOK | mbCancel) << int(mbOK) << int(Qt::Key_Escape)
            << QStringLiteral("varování")
            << QStringList{QStringLiteral("potvrdit"), QStringLiteral("zrušit")} << mrCancel;
        QTest::newRow("to all") << int(MsgType::Confirmation) << int(mbYesToAll | mbNoToAll)
                                << int(mbYesToAll) << int(Qt::Key_Return)
                                << QStringLiteral("potvrzení")
                                << QStringList{QStringLiteral("ne všem"),
                                               QStringLiteral("ano všem")}
                                << mrYesToAll;
        QTest::newRow("all keeps its caption")
            << int(MsgType::Custom) << int(mbAll | mbIgnore) << int(mbAll) << int(Qt::Key_Return)
            << QStringLiteral("tavik")
            << QStringList{QStringLiteral("ignorovat"), QStringLiteral("&All")} << mrAll;
        QTest::newRow("abort retry")
            << int(MsgType::Error) << int(mbAbort | mbRetry) << int(mbRetry) << int(Qt::Key_Return)
            << QStringLiteral("chyba")
            << QStringList{QStringLiteral("přerušit"), QStringLiteral("opakovat")} << mrRetry;
    }
    void localDialog()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(int, result);

        Seen seen;
        const int answer = runAndAnswer(
            [&] {
                return LocalMessageDlg(QStringLiteral("Zpráva"), MsgType(type), MsgButtons(buttons),
                                       MsgButton(defaultButton));
            },
            &seen, key);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.captions, captions);
        QCOMPARE(seen.text, QStringLiteral("Zpráva"));
        QCOMPARE(answer, result);
    }

    // Enter presses the button that has the focus, the default one only until the focus moves;
    // Tab goes from the default button through the others in their order.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QStringList>("tabOrder"); // the focused button's caption, Tab by Tab
        QTest::addColumn<int>("tabs");             // Tab presses before Enter
        QTest::addColumn<int>("result");

        const int yesNo = mbYes | mbNo;
        const QStringList anoNe{u"ano"_s, u"ne"_s};
        QTest::newRow("default yes") << yesNo << int(mbYes) << anoNe << 0 << mrYes;
        QTest::newRow("tab to no") << yesNo << int(mbYes) << anoNe << 1 << mrNo;
        QTest::newRow("tab round to yes") << yesNo << int(mbYes) << anoNe << 2 << mrYes;
        QTest::newRow("default no, tab to yes")
            << yesNo << int(mbNo) << QStringList{u"ne"_s, u"ano"_s} << 1 << mrYes;
        const QStringList fromOk{u"potvrdit"_s, u"ano"_s, u"ne"_s, u"zrušit"_s};
        const int four = mbYes | mbNo | mbOK | mbCancel;
        QTest::newRow("four, default third") << four << int(mbOK) << fromOk << 0 << mrOk;
        QTest::newRow("four, tab twice") << four << int(mbOK) << fromOk << 2 << mrNo;
        QTest::newRow("four, tab thrice") << four << int(mbOK) << fromOk << 3 << mrCancel;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(QStringList, tabOrder);
        QFETCH(int, tabs);
        QFETCH(int, result);

        QStringList order;
        WhenModalOpens([&](QWidget *modal) {
            const auto focusedCaption = [] {
                auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
                return button ? button->text() : QString();
            };
            if (!QTest::qWaitFor([&] { return !focusedCaption().isEmpty(); })) {
                modal->close();
                return;
            }
            // Around the whole chain once, back to the default button.
            for (qsizetype i = 0; i < tabOrder.size(); ++i) {
                order << focusedCaption();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        const int answer = LocalMessageDlg(u"Zpráva"_s, MsgType::Confirmation, MsgButtons(buttons),
                                           MsgButton(defaultButton));
        QCOMPARE(order, tabOrder);
        QCOMPARE(answer, result);
    }

    // Centred by its outer size, frame included: on the window active when it was asked
    // for, kept on the screen, else on the screen.
    void centred_data()
    {
        QTest::addColumn<bool>("czech");
        QTest::addColumn<QRect>("owner"); // client geometry of the active window; null: none
        QTest::newRow("LocalMessageDlg") << true << QRect();
        QTest::newRow("standard dialog") << false << QRect();
        QTest::newRow("on a window") << true << QRect(60, 80, 500, 400);
        QTest::newRow("standard, on a window") << false << QRect(60, 80, 500, 400);
        QTest::newRow("on a small window in a corner") << true << QRect(0, 0, 120, 90);
    }
    void centred()
    {
        QFETCH(bool, czech);
        QFETCH(QRect, owner);
        QWidget window;
        if (!owner.isNull()) {
            window.setGeometry(owner);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        QRect outer;
        QRect area;
        QRect target;
        QSize client;
        WhenModalOpens([&](QWidget *modal) {
            area = modal->screen()->availableGeometry();
            const auto expected = [&] {
                if (owner.isNull())
                    return area.center();
                // Centred on the window, then moved as little as keeps it on the screen.
                const QRect frame = modal->frameGeometry();
                QRect placed(CentredOn(window.frameGeometry(), frame.size()), frame.size());
                placed.moveTopLeft(KeptWithin(placed, area));
                return placed.center();
            };
            const auto centred = [&] {
                const QPoint centre = modal->frameGeometry().center();
                return (centre - expected()).manhattanLength() <= 2;
            };
            if (QTest::qWaitForWindowExposed(modal))
                (void)QTest::qWaitFor(centred, 2000); // judged below
            outer = modal->frameGeometry();
            target = QRect(QPoint(), outer.size());
            target.moveCenter(expected());
            client = modal->size();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        const QString text = u"Soubor testu (/home/student/testy/ocel.tkt) nebyl nalezen."_s;
        if (czech)
            LocalMessageDlg(text, MsgType::Error, mbOK, mbOK);
        else
            StandardMessageDlg(text, MsgType::Error, mbOK, mbOK);
        QVERIFY(!outer.isNull());
        QVERIFY2((outer.center() - target.center()).manhattanLength() <= 2,
                 qPrintable(u"outer %1,%2 %3x%4, expected at %5,%6 in %7x%8"_s.arg(outer.x())
                                .arg(outer.y())
                                .arg(outer.width())
                                .arg(outer.height())
                                .arg(target.x())
                                .arg(target.y())
                                .arg(area.width())
                                .arg(area.height())));
        QVERIFY(area.contains(outer));
        // Under a window manager the frame was there to be counted.
        if (UnderWindowManager())
            QVERIFY(outer.size() != client);
    }

    void standardDialogInEnglish()
    {
        Seen seen;
        Language = langEnglish;
        // Through the real shell: English message in the standard dialog.
        const int answer =
            runAndAnswer([] { return ShowMessage(msgTimeLimitReached); }, &seen, Qt::Key_Return);
        QCOMPARE(seen.title, QStringLiteral("Information"));
        QCOMPARE(seen.captions, QStringList{QStringLiteral("OK")});
        QCOMPARE(seen.text, QStringLiteral("Time limit reached."));
        QCOMPARE(answer, mrOk);
    }

    // A question with captions of its own (Save, Discard, Cancel) keeps the dialog's keys.
    void askersOwnCaptions_data()
    {
        QTest::addColumn<bool>("czech");
        QTest::addColumn<int>("key"); // 0: the close box
        QTest::addColumn<int>("result");
        QTest::newRow("czech, enter") << true << int(Qt::Key_Return) << mrYes;
        QTest::newRow("english, escape") << false << int(Qt::Key_Escape) << mrCancel;
        QTest::newRow("english, close box") << false << 0 << mrCancel;
    }
    void askersOwnCaptions()
    {
        QFETCH(bool, czech);
        QFETCH(int, key);
        QFETCH(int, result);
        MessageRequest request;
        request.czechDialog = czech;
        request.text = QStringLiteral("Save?");
        request.type = MsgType::Confirmation;
        request.buttons = mbYes | mbNo | mbCancel;
        request.defaultButton = mbYes;
        request.captions = {{mbYes, QStringLiteral("&Save")},
                            {mbNo, QStringLiteral("&Discard")},
                            {mbCancel, QStringLiteral("Cancel")}};
        Seen seen;
        const int answer = runAndAnswer([&] { return m_shell.showMessage(request); }, &seen, key);
        QCOMPARE(seen.captions, (QStringList{QStringLiteral("&Save"), QStringLiteral("&Discard"),
                                             QStringLiteral("Cancel")}));
        QCOMPARE(seen.title, czech ? QStringLiteral("potvrzení") : QStringLiteral("Confirm"));
        QCOMPARE(answer, result);
    }

    void testFileMessageUnderCzechTitleInEnglish()
    {
        Seen seen;
        Language = langEnglish;
        runAndAnswer([] { return ShowMessage(msgTestFileNotFound, QStringLiteral("/tmp/x.tkt")); },
                     &seen, Qt::Key_Return);
        QCOMPARE(seen.title, QStringLiteral("chyba"));
        QCOMPARE(seen.captions, QStringList{QStringLiteral("potvrdit")});
        QCOMPARE(seen.text, QStringLiteral("Test file (/tmp/x.tkt) has not been found."));
    }

    void standardCaptions()
    {
        QCOMPARE(MessageDialog::captionFor(mbYes, MessageDialog::Captions::Standard),
                 QStringLiteral("&Yes"));
        QCOMPARE(MessageDialog::captionFor(mbNoToAll, MessageDialog::Captions::Standard),
                 QStringLiteral("N&o to All"));
        QCOMPARE(MessageDialog::captionFor(mbHelp, MessageDialog::Captions::Czech),
                 QStringLiteral("napověda"));
        QCOMPARE(MessageDialog::titleFor(MsgType::Confirmation, MessageDialog::Captions::Standard),
                 QStringLiteral("Confirm"));
    }

private:
    RealShell m_shell;
};

TAVIK_TEST_MAIN(TestMessageDialog)
#include "test_message_dialog.moc"
