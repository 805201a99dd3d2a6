/*
 * Checks which text, dialog and default button a message gets in each language, without opening a
 * window. The tests that show messages put a FakeShell in place before the call, and it records
 * every request and can hand back prepared answers. They set the global Language, call
 * ShowMessage(), ConfirmMessage() or ReportError(), and then read the recorded requests. Two tests
 * do without the shell: one looks at the message constants themselves, the other at the conversion
 * of file dialog filters.
 */
#include "core/useful_routines_unit.h"
#include "test_support.h"

// Needed so that a pointer to a message can be a data column. The rows store only the address,
// which works because the messages outlive the test run.
Q_DECLARE_METATYPE(const TMessagePair *)

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void choiceByLanguage_data()
    {
        QTest::addColumn<const TMessagePair *>("message");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("czechDialog");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("defaultButton");

        // The Czech letter in the path also checks that text outside ASCII reaches the message
        // unharmed.
        const QString path = QStringLiteral("/home/učitel/testy/ocel.tkt");
        // This pair shows the usual rule: language 0 gives the Czech text in the Czech dialog,
        // language 1 the English text in the standard one.
        QTest::newRow("toc cz") << &msgTocNotFound << 0 << true
                                << QStringLiteral("Soubor obsahu (toc.txt) nebyl nalezen.")
                                << int(mbOK);
        QTest::newRow("toc en") << &msgTocNotFound << 1 << false
                                << QStringLiteral("Table of contents (toc.txt) has not been found.")
                                << int(mbOK);
        QTest::newRow("test file cz")
            << &msgTestFileNotFound << 0 << true
            << QStringLiteral("Soubor testu (%1) nebyl nalezen.").arg(path) << int(mbOK);
        // The two test-file messages use the Czech dialog in English too.
        QTest::newRow("test file en")
            << &msgTestFileNotFound << 1 << true
            << QStringLiteral("Test file (%1) has not been found.").arg(path) << int(mbOK);
        QTest::newRow("not enough en")
            << &msgNotEnoughQuestions << 1 << true
            << QStringLiteral("Not enough questions in test file (%1) to generate the test.")
                   .arg(path)
            << int(mbOK);
        QTest::newRow("not enough cz")
            << &msgNotEnoughQuestions << 0 << true
            << QStringLiteral("Soubor testu (%1) neobsahuje dostatečný počet otázek.").arg(path)
            << int(mbOK);
        QTest::newRow("images en")
            << &msgImagesNotFound << 1 << false
            << QStringLiteral("Image files for this question has not been found.") << int(mbOK);
        QTest::newRow("authorized cz") << &msgNotAuthorized << 0 << true
                                       << QStringLiteral("Nedostatečné oprávnění.") << int(mbOK);
        // The quit question is the one message here whose default button is Yes; the others have
        // OK.
        QTest::newRow("quit cz") << &msgReallyQuit << 0 << true
                                 << QStringLiteral("Opravdu ukončit?") << int(mbYes);
        QTest::newRow("quit en") << &msgReallyQuit << 1 << false << QStringLiteral("Are you sure?")
                                 << int(mbYes);
        QTest::newRow("time en") << &msgTimeLimitReached << 1 << false
                                 << QStringLiteral("Time limit reached.") << int(mbOK);
        QTest::newRow("time cz") << &msgTimeLimitReached << 0 << true
                                 << QStringLiteral("Časový limit dosažen.") << int(mbOK);
    }
    void choiceByLanguage()
    {
        QFETCH(const TMessagePair *, message);
        QFETCH(int, language);
        QFETCH(bool, czechDialog);
        QFETCH(QString, text);
        QFETCH(int, defaultButton);

        FakeShell shell;
        Language = quint8(language);
        // The path is passed to every message, including those with no %1, whose text has to come
        // out unchanged.
        ShowMessage(*message, QStringLiteral("/home/učitel/testy/ocel.tkt"));
        // The count must be checked before first() is called, as first() may not be used on an
        // empty list.
        QCOMPARE(shell.messages.size(), 1);
        const MessageRequest &request = shell.messages.first();
        QCOMPARE(request.czechDialog, czechDialog);
        QCOMPARE(request.text, text);
        // Type and buttons are compared with the message itself, since they must pass through
        // unchanged in either language. Their actual values are checked in typesAndButtons().
        QCOMPARE(request.type, message->type);
        QCOMPARE(request.buttons, message->buttons);
        QCOMPARE(int(request.defaultButton), defaultButton);
    }

    void typesAndButtons()
    {
        QCOMPARE(msgTocNotFound.type, MsgType::Error);
        QCOMPARE(msgReallyQuit.type, MsgType::Confirmation);
        QCOMPARE(msgReallyQuit.buttons, MsgButtons(mbYes | mbNo));
        QCOMPARE(msgTimeLimitReached.type, MsgType::Information);
        QCOMPARE(msgTimeLimitReached.buttons, MsgButtons(mbOK));
    }

    void otherLanguageShowsNothing()
    {
        FakeShell shell;
        // 2 is neither Czech nor English. ShowMessage() then returns mrNone without asking the
        // shell, and ConfirmMessage() turns that into false, so an unknown language never counts
        // as consent.
        Language = 2;
        QCOMPARE(ShowMessage(msgTocNotFound), mrNone);
        QVERIFY(!ConfirmMessage(msgReallyQuit));
        QVERIFY(shell.messages.isEmpty());
    }

    void confirmedOnlyByYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << mrYes << true;
        QTest::newRow("no") << mrNo << false;
        QTest::newRow("close box") << mrCancel << false;
        // Even mrOk is not a confirmation; the answer has to be exactly mrYes.
        QTest::newRow("ok") << mrOk << false;
    }
    void confirmedOnlyByYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        FakeShell shell;
        // The answer is queued before the call, because ConfirmMessage() asks the shell and
        // returns within the same line.
        shell.messageAnswers << answer;
        QCOMPARE(ConfirmMessage(msgReallyQuit), confirmed);
    }

    void errorReportShowsTheText()
    {
        FakeShell shell;
        ReportError(QStringLiteral("Disk full"));
        QCOMPARE(shell.messages.size(), 1);
        QCOMPARE(shell.messages.first().text, QStringLiteral("Disk full"));
        QCOMPARE(shell.messages.first().type, MsgType::Error);
        QCOMPARE(shell.messages.first().buttons, MsgButtons(mbOK));
    }

    void filterPairs()
    {
        QString selected;
        // The input is a flat list of name and pattern pairs, and the index counts pairs from
        // zero. Index 1 therefore picks "text file|*.txt", which must come back in selected
        // spelled exactly as in the filter, since Qt matches the two as strings.
        const QString filter =
            QtFilterFromPairs(QStringLiteral("all files|*.*|text file|*.txt"), 1, &selected);
        QCOMPARE(filter, QStringLiteral("all files (*.*);;text file (*.txt)"));
        QCOMPARE(selected, QStringLiteral("text file (*.txt)"));
    }
};

TAVIK_TEST_MAIN(TestMessages)
#include "test_messages.moc"
