// Drives the real message dialogs: a timer finds the modal dialog, checks it and presses a key.

#include "corewidgets/message_dialog.h"
#include "corewidgets/real_shell.h"
#include "test_support.h"
#include "core/useful_routines_unit.h"

#include <QLabel>
#include <QPushButton>

namespace {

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
        QTest::newRow("yes/no enter") << int(MsgType::Confirmation) << yesNo << int(mbYes) << int(Qt::Key_Return)
                                      << QStringLiteral("potvrzení") << anoNe << mrYes;
        QTest::newRow("yes/no escape") << int(MsgType::Confirmation) << yesNo << int(mbYes) << int(Qt::Key_Escape)
                                       << QStringLiteral("potvrzení") << anoNe << mrNo;
        QTest::newRow("yes/no default no") << int(MsgType::Confirmation) << yesNo << int(mbNo) << int(Qt::Key_Return)
                                           << QStringLiteral("potvrzení") << anoNe << mrNo;
        QTest::newRow("yes/no close box") << int(MsgType::Confirmation) << yesNo << int(mbYes) << 0
                                          << QStringLiteral("potvrzení") << anoNe << mrCancel;
        QTest::newRow("ok enter") << int(MsgType::Error) << int(mbOK) << int(mbOK) << int(Qt::Key_Enter)
                                  << QStringLiteral("chyba") << QStringList{QStringLiteral("potvrdit")} << mrOk;
        QTest::newRow("ok escape") << int(MsgType::Information) << int(mbOK) << int(mbOK) << int(Qt::Key_Escape)
                                   << QStringLiteral("informace") << QStringList{QStringLiteral("potvrdit")} << mrOk;
        QTest::newRow("warning cancel") << int(MsgType::Warning) << int(mbOK | mbCancel) << int(mbOK) << int(Qt::Key_Escape)
                                        << QStringLiteral("varování")
                                        << QStringList{QStringLiteral("potvrdit"), QStringLiteral("zrušit")} << mrCancel;
        QTest::newRow("to all") << int(MsgType::Confirmation) << int(mbYesToAll | mbNoToAll) << int(mbYesToAll)
                                << int(Qt::Key_Return) << QStringLiteral("potvrzení")
                                << QStringList{QStringLiteral("ne všem"), QStringLiteral("ano všem")} << mrYesToAll;
        QTest::newRow("all keeps its caption") << int(MsgType::Custom) << int(mbAll | mbIgnore) << int(mbAll)
                                               << int(Qt::Key_Return) << QStringLiteral("tavik")
                                               << QStringList{QStringLiteral("ignorovat"), QStringLiteral("&All")} << mrAll;
        QTest::newRow("abort retry") << int(MsgType::Error) << int(mbAbort | mbRetry) << int(mbRetry)
                                     << int(Qt::Key_Return) << QStringLiteral("chyba")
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

    void standardDialogInEnglish()
    {
        Seen seen;
        Language = langEnglish;
        // Through the real shell: English message in the standard dialog.
        const int answer = runAndAnswer([] { return ShowMessage(msgTimeLimitReached); }, &seen,
                                        Qt::Key_Return);
        QCOMPARE(seen.title, QStringLiteral("Information"));
        QCOMPARE(seen.captions, QStringList{QStringLiteral("OK")});
        QCOMPARE(seen.text, QStringLiteral("Time limit reached."));
        QCOMPARE(answer, mrOk);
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
        QCOMPARE(MessageDialog::captionFor(mbYes, MessageDialog::Captions::Standard), QStringLiteral("&Yes"));
        QCOMPARE(MessageDialog::captionFor(mbNoToAll, MessageDialog::Captions::Standard), QStringLiteral("N&o to All"));
        QCOMPARE(MessageDialog::captionFor(mbHelp, MessageDialog::Captions::Czech), QStringLiteral("napověda"));
        QCOMPARE(MessageDialog::titleFor(MsgType::Confirmation, MessageDialog::Captions::Standard), QStringLiteral("Confirm"));
    }

private:
    RealShell m_shell;
};

TAVIK_TEST_MAIN(TestMessageDialog)
#include "test_message_dialog.moc"
