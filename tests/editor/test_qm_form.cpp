// The question manager window, driven through its real buttons offscreen; dialogs are answered
// through the scripted shell.

#include "core/language_table.h"
#include "core/support_unit.h"
#include "editor/limited_fields.h"
#include "editor/qm_unit.h"
#include "test_support.h"
#include "testfile/test_file.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

QByteArray bytesOf(const daTest &test)
{
    QByteArray bytes;
    for (const TQuestionRecord &question : test)
        bytes += QuestionRecordBytes(question).toByteArray();
    return bytes;
}

// A normalised question whose fields all name it.
TQuestionRecord namedQuestion(const QString &name)
{
    TQuestionValues values;
    values.TextCZ = u"otázka " + name;
    values.TextEN = u"question " + name;
    for (int i = 0; i < QuestionSlots; ++i) {
        const auto k = size_t(i);
        values.Images[k] = name + u'_' + QString::number(i + 1) + u".jpg";
        values.AnswersCZ[k] = u"odpověď " + name + QString::number(i + 1);
        values.AnswersEN[k] = u"answer " + name + QString::number(i + 1);
        values.Correct[k] = (i % 2) == 0;
    }
    TQuestionRecord record{};
    if (!BuildQuestionRecord(values, record))
        qFatal("test question not encodable");
    return record;
}

daTest namedQuestions(int count)
{
    daTest test;
    for (int i = 0; i < count; ++i)
        test.push_back(namedQuestion(QString::number(i + 1)));
    return test;
}

bool isEmptyQuestion(const TQuestionRecord &question)
{
    return QuestionRecordBytes(question) == QByteArray(QuestionRecordSize, '\0');
}

} // namespace

class TestQmForm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        Language = langCzech;
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        AppDir = m_dir->path() + u'/';
        m_shell = std::make_unique<FakeShell>();
        m_form = std::make_unique<TQM_Form>();
    }
    void cleanup()
    {
        m_form.reset();
        m_shell.reset();
        m_dir.reset();
    }

    void controlsAndWindow()
    {
        QCOMPARE(m_form->objectName(), u"QM_Form"_s);
        QVERIFY(m_form->windowFlags().testFlag(Qt::Tool));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());

        for (const QString &name :
             {u"GroupBox1"_s, u"GroupBox2"_s, u"GroupBox3"_s, u"GroupBox4"_s, u"GroupBox5"_s,
              u"GroupBox6"_s, u"GroupBox7"_s, u"GroupBox8"_s, u"GroupBox9"_s})
            QVERIFY2(m_form->findChild<QGroupBox *>(name), qPrintable(name));
        for (const QString &name :
             {u"BB_new_file"_s, u"BB_open_file"_s, u"BB_save_file"_s, u"BB_q_previous"_s,
              u"BB_q_next"_s, u"BB_q_delete"_s, u"BB_q_add"_s})
            QVERIFY2(!control<QPushButton>(name)->autoDefault(), qPrintable(name));
        QCOMPARE(control<QPushButton>(u"BB_q_previous"_s)->property("tag").toInt(), 1);
        QCOMPARE(control<QPushButton>(u"BB_q_next"_s)->property("tag").toInt(), 2);
        QCOMPARE(label(u"Label3"_s), u"?"_s);
        QCOMPARE(control<QLabel>(u"Label3"_s)->font().pixelSize(), 67);
        QVERIFY(control<QLabel>(u"Label1"_s)->font().bold());
        QCOMPARE(control<QLabel>(u"Label2"_s)->palette().color(QPalette::WindowText),
                 QColor(0, 0, 128));

        const QString letters[] = {u"(a)"_s, u"(b)"_s, u"(c)"_s, u"(d)"_s, u"(e)"_s, u"(f)"_s};
        for (int i = 1; i <= 6; ++i) {
            const QString n = QString::number(i);
            QCOMPARE(label(u"Label"_s + QString::number(3 + i)), letters[i - 1]);  // Label4..9
            QCOMPARE(label(u"Label"_s + QString::number(16 - i)), letters[i - 1]); // Label15..10
            QCOMPARE(control<QLabel>(u"Label"_s + QString::number(3 + i))->buddy(),
                     static_cast<QWidget *>(edit(u"EACZ"_s + n)));
            QCOMPARE(control<QLabel>(u"Label"_s + QString::number(16 - i))->buddy(),
                     static_cast<QWidget *>(edit(u"EAEN"_s + n)));
            auto *box = control<QCheckBox>(u"CB"_s + n);
            QCOMPARE(box->text(), letters[i - 1]);
            QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
            // All six picture names, as a test shows them and the importer writes them.
            LimitedLineEdit *image = edit(u"EIMG"_s + n);
            QVERIFY(image->isVisible());
            QVERIFY(image->isEnabled());
            QCOMPARE(image->typingLimit(), 255);
            QCOMPARE(edit(u"EACZ"_s + n)->typingLimit(), 999);
            QCOMPARE(edit(u"EAEN"_s + n)->typingLimit(), 999);
        }
        QCOMPARE(memo(1)->typingLimit(), 999);
        QCOMPARE(memo(2)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void stateAfterStart_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("fileLabel");
        QTest::newRow("czech") << int(langCzech) << u"soubor: qTest"_s;
        QTest::newRow("english") << int(langEnglish) << u"file: qTest"_s;
    }
    void stateAfterStart()
    {
        QFETCH(int, language);
        QFETCH(QString, fileLabel);
        Language = quint8(language);
        m_form = std::make_unique<TQM_Form>();

        QCOMPARE(counter(), u"1/1"_s);
        QCOMPARE(label(u"Label1"_s), fileLabel);
        QCOMPARE(EditorFileName, AppDir + u"qTest");
        QCOMPARE(EditorQuestions.size(), size_t(1));
        QVERIFY(isEmptyQuestion(EditorQuestions.front()));
        QCOMPARE(EditorIndex, 0);
        QVERIFY(memo(1)->storedText().isEmpty() && memo(2)->storedText().isEmpty());
        for (const LimitedLineEdit *field : m_form->findChildren<LimitedLineEdit *>())
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        for (const QCheckBox *box : m_form->findChildren<QCheckBox *>())
            QVERIFY(!box->isChecked());
        QVERIFY(m_shell->messages.isEmpty());
    }

    void addKeepsEditsOfTheQuestionShown()
    {
        openTest(namedQuestions(5));
        click(u"BB_q_next"_s);
        QCOMPARE(counter(), u"2/5"_s);
        QCOMPARE(memo(1)->storedText(), u"otázka 2"_s);
        memo(1)->setStoredText(u"upravená otázka"_s);
        edit(u"EAEN4"_s)->setText(u"changed"_s);
        control<QCheckBox>(u"CB2"_s)->setChecked(true);

        click(u"BB_q_add"_s);
        QCOMPARE(counter(), u"6/6"_s);
        QCOMPARE(EditorIndex, 5);
        QVERIFY(isEmptyQuestion(EditorQuestions.back()));
        QVERIFY(memo(1)->storedText().isEmpty());
        QVERIFY(edit(u"EAEN4"_s)->text().isEmpty());
        QVERIFY(!control<QCheckBox>(u"CB2"_s)->isChecked());

        const TQuestionValues second = QuestionValuesFromRecord(EditorQuestions[1]);
        QCOMPARE(second.TextCZ, u"upravená otázka"_s);
        QCOMPARE(second.AnswersEN[3], u"changed"_s);
        QVERIFY(second.Correct[1]);
        QCOMPARE(second.TextEN, u"question 2"_s);
    }

    void navigationWrapsAndStores()
    {
        openTest(namedQuestions(6));
        QCOMPARE(counter(), u"1/6"_s);
        edit(u"EIMG2"_s)->setText(u"kept.jpg"_s);
        click(u"BB_q_previous"_s);
        QCOMPARE(counter(), u"6/6"_s);
        QCOMPARE(memo(2)->storedText(), u"question 6"_s);
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[0]).Images[1], u"kept.jpg"_s);

        click(u"BB_q_next"_s);
        QCOMPARE(counter(), u"1/6"_s);
        QCOMPARE(edit(u"EIMG2"_s)->text(), u"kept.jpg"_s);
        click(u"BB_q_next"_s);
        QCOMPARE(counter(), u"2/6"_s);
        QCOMPARE(edit(u"EACZ3"_s)->text(), u"odpověď 23"_s);
        QVERIFY(control<QCheckBox>(u"CB3"_s)->isChecked());
        QVERIFY(!control<QCheckBox>(u"CB4"_s)->isChecked());
    }

    void oneQuestion()
    {
        memo(2)->setStoredText(u"only"_s);
        click(u"BB_q_previous"_s);
        QCOMPARE(counter(), u"1/1"_s);
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[0]).TextEN, u"only"_s);
        edit(u"EACZ1"_s)->setText(u"jediná"_s);
        click(u"BB_q_next"_s);
        QCOMPARE(counter(), u"1/1"_s);
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[0]).AnswersCZ[0], u"jediná"_s);
        QCOMPARE(memo(2)->storedText(), u"only"_s);

        m_shell->messageAnswers << mrYes;
        click(u"BB_q_delete"_s);
        QCOMPARE(counter(), u"1/1"_s);
        QCOMPARE(EditorQuestions.size(), size_t(1));
        QVERIFY(isEmptyQuestion(EditorQuestions[0]));
        QVERIFY(memo(2)->storedText().isEmpty());
        QVERIFY(edit(u"EACZ1"_s)->text().isEmpty());
        QCOMPARE(messageTexts(), QStringList{u"Smazat otázku 1/1?"_s});
    }

    void deleteLastOfFive()
    {
        const daTest five = namedQuestions(5);
        openTest(five);
        click(u"BB_q_previous"_s);
        QCOMPARE(counter(), u"5/5"_s);
        m_shell->messageAnswers << mrYes;
        click(u"BB_q_delete"_s);
        QCOMPARE(counter(), u"4/4"_s);
        QCOMPARE(memo(1)->storedText(), u"otázka 4"_s);
        QCOMPARE(bytesOf(EditorQuestions), bytesOf(daTest(five.begin(), five.begin() + 4)));
    }

    void deleteSecondOfFiveDropsItsEdits()
    {
        const daTest five = namedQuestions(5);
        openTest(five);
        click(u"BB_q_next"_s);
        memo(1)->setStoredText(u"zahozená úprava"_s);
        m_shell->messageAnswers << mrYes;
        click(u"BB_q_delete"_s);
        QCOMPARE(counter(), u"2/4"_s);
        QCOMPARE(memo(1)->storedText(), u"otázka 3"_s);
        const daTest expected{five[0], five[2], five[3], five[4]};
        QCOMPARE(bytesOf(EditorQuestions), bytesOf(expected));
    }

    void openCancelledChangesNothing()
    {
        openTest(namedQuestions(3));
        click(u"BB_q_next"_s);
        memo(1)->setStoredText(u"neuloženo"_s);
        const QByteArray before = bytesOf(EditorQuestions);
        const QString name = EditorFileName;

        m_shell->messageAnswers << mrNo; // discard the edits, if another file is opened
        click(u"BB_open_file"_s);        // the shell answers "cancelled"
        QCOMPARE(m_shell->openRequests.size(), 2);
        const FileDialogRequest &request = m_shell->openRequests.last();
        QCOMPARE(request.filter, u"tavik test file|*.tkt"_s);
        QCOMPARE(QDir(request.directory), QDir(m_dir->path())); // the folder of the current file
        QCOMPARE(bytesOf(EditorQuestions), before);
        QCOMPARE(EditorFileName, name);
        QCOMPARE(EditorIndex, 1);
        QCOMPARE(counter(), u"2/3"_s);
        QCOMPARE(memo(1)->storedText(), u"neuloženo"_s);
    }

    void openEmptyFileGivesOneEmptyQuestion()
    {
        openTest(namedQuestions(4));
        click(u"BB_q_next"_s);
        const QString empty = path(u"prazdny.tkt"_s);
        QVERIFY(WriteBytes(empty, QByteArray(15541, 'x'))); // no whole record
        m_shell->openAnswers << empty;
        click(u"BB_open_file"_s);
        QCOMPARE(counter(), u"1/1"_s);
        QCOMPARE(label(u"Label1"_s), u"soubor: prazdny.tkt"_s);
        QCOMPARE(EditorFileName, empty);
        QCOMPARE(EditorQuestions.size(), size_t(1));
        QVERIFY(isEmptyQuestion(EditorQuestions[0]));
        QVERIFY(memo(1)->storedText().isEmpty());
        QVERIFY(m_shell->messages.isEmpty());

        QVERIFY(WriteBytes(empty, QByteArray()));
        m_shell->openAnswers << empty;
        click(u"BB_open_file"_s);
        QCOMPARE(counter(), u"1/1"_s);
        QVERIFY(isEmptyQuestion(EditorQuestions[0]));
    }

    void fileLabelShowsMarkupAsWritten()
    {
        // A file's name is no markup: "<b>" in it is three characters.
        const QString name = path(u"a <b>c <img src=x>.tkt"_s);
        QVERIFY(WriteBytes(name, QByteArray()));
        m_shell->openAnswers << name;
        click(u"BB_open_file"_s);
        QCOMPARE(label(u"Label1"_s), u"soubor: a <b>c <img src=x>.tkt"_s);
        QCOMPARE(control<QLabel>(u"Label1"_s)->textFormat(), Qt::PlainText);
    }

    void openDropsEditsOnScreen()
    {
        memo(1)->setStoredText(u"ztracená úprava"_s);
        m_shell->messageAnswers << mrNo; // discard them
        QVERIFY(WriteBytes(path(u"two.tkt"_s), bytesOf(namedQuestions(2))));
        m_shell->openAnswers << path(u"two.tkt"_s);
        click(u"BB_open_file"_s);
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(counter(), u"1/2"_s);
        QCOMPARE(memo(1)->storedText(), u"otázka 1"_s);
        QCOMPARE(bytesOf(EditorQuestions), bytesOf(namedQuestions(2)));
    }

    void openMissingFileReportsAndKeepsTest()
    {
        openTest(namedQuestions(3));
        click(u"BB_q_next"_s);
        edit(u"EAEN1"_s)->setText(u"on screen"_s);
        const QByteArray before = bytesOf(EditorQuestions);
        const QString missing = path(u"missing.tkt"_s);
        m_shell->openAnswers << missing;
        m_shell->messageAnswers << mrNo; // the edits on screen: discard, if it opens
        click(u"BB_open_file"_s);

        QCOMPARE(m_shell->messages.size(), 2);
        QCOMPARE(m_shell->messages[1].type, MsgType::Error);
        QVERIFY(m_shell->messages[1].text.contains(u"missing.tkt"));
        QCOMPARE(EditorFileName, missing);
        QCOMPARE(bytesOf(EditorQuestions), before);
        QCOMPARE(EditorIndex, 1);
        QCOMPARE(label(u"Label1"_s), u"soubor: five.tkt"_s);
        QCOMPARE(edit(u"EAEN1"_s)->text(), u"on screen"_s);
    }

    void saveCancelledStoresButWritesNothing()
    {
        openTest(namedQuestions(2));
        const QByteArray onDisk = ReadBytes(path(u"five.tkt"_s));
        memo(2)->setStoredText(u"stored, not saved"_s);
        click(u"BB_save_file"_s);

        QCOMPARE(m_shell->saveRequests.size(), 1);
        const FileDialogRequest &request = m_shell->saveRequests[0];
        QCOMPARE(request.selectedFile, path(u"five.tkt"_s));
        QCOMPARE(request.filter, u"tavik test file|*.tkt"_s);
        QVERIFY(request.confirmOverwrite);
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[0]).TextEN, u"stored, not saved"_s);
        QCOMPARE(ReadBytes(path(u"five.tkt"_s)), onDisk);
        QCOMPARE(label(u"Label1"_s), u"soubor: five.tkt"_s);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"five.tkt"_s});
    }

    void saveNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("steel") << u"steel"_s << u"steel.tkt"_s;
        QTest::newRow("steel.tkt") << u"steel.tkt"_s << u"steel.tkt"_s;
        QTest::newRow("steel.TKT") << u"steel.TKT"_s << u"steel.TKT.tkt"_s;
    }
    void saveNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Language = langEnglish;
        edit(u"EACZ2"_s)->setText(u"ferit"_s);
        m_shell->saveAnswers << path(chosen);
        click(u"BB_save_file"_s);

        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(EditorFileName, path(written));
        QCOMPARE(label(u"Label1"_s), u"file: " + written);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(ReadBytes(path(written)), bytesOf(EditorQuestions));
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[0]).AnswersCZ[1], u"ferit"_s);
    }

    void appendedNameOfExistingFileAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << mrYes << true;
        QTest::newRow("no") << mrNo << false;
    }
    void appendedNameOfExistingFileAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        const QByteArray old = bytesOf(namedQuestions(3));
        QVERIFY(WriteBytes(path(u"steel.tkt"_s), old));
        memo(1)->setStoredText(u"nová"_s);
        m_shell->saveAnswers << path(u"steel"_s);
        m_shell->messageAnswers << answer;
        click(u"BB_save_file"_s);

        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Confirmation);
        QCOMPARE(m_shell->messages[0].buttons, MsgButtons(mbYes | mbNo));
        QVERIFY(m_shell->messages[0].text.contains(u"steel.tkt"));
        QCOMPARE(ReadBytes(path(u"steel.tkt"_s)) == old, !replaced);
        QCOMPARE(EditorFileName == path(u"steel.tkt"_s), replaced);
        QCOMPARE(label(u"Label1"_s), replaced ? u"soubor: steel.tkt"_s : u"soubor: qTest"_s);
        if (replaced)
            QCOMPARE(ReadBytes(path(u"steel.tkt"_s)), bytesOf(EditorQuestions));
    }

    void newTestConfirmation_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("czech, no") << int(langCzech) << mrNo << false;
        QTest::newRow("czech, yes") << int(langCzech) << mrYes << true;
        QTest::newRow("english, no") << int(langEnglish) << mrNo << false;
        QTest::newRow("english, yes") << int(langEnglish) << mrYes << true;
        QTest::newRow("english, closed") << int(langEnglish) << mrCancel << true;
    }
    void newTestConfirmation()
    {
        QFETCH(int, language);
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        Language = quint8(language);
        openTest(namedQuestions(3));
        click(u"BB_q_next"_s);
        const QByteArray before = bytesOf(EditorQuestions);
        const QString fileLabel = label(u"Label1"_s);

        // Without unsaved edits (those are asked about otherwise, saveEditsPrompt).
        m_shell->messageAnswers << answer;
        click(u"BB_new_file"_s);
        QCOMPARE(m_shell->messages.size(), 1);
        const MessageRequest &asked = m_shell->messages[0];
        QCOMPARE(asked.text, u"určitě?"_s);
        QVERIFY(!asked.czechDialog);
        QCOMPARE(asked.type, MsgType::Confirmation);
        QCOMPARE(asked.buttons, MsgButtons(mbYes | mbNo));
        QCOMPARE(asked.defaultButton, mbYes);

        if (cleared) {
            QCOMPARE(counter(), u"1/1"_s);
            QCOMPARE(EditorQuestions.size(), size_t(1));
            QVERIFY(isEmptyQuestion(EditorQuestions[0]));
            QCOMPARE(EditorFileName, AppDir + u"qTest");
            QCOMPARE(label(u"Label1"_s),
                     language == langCzech ? u"soubor: qTest"_s : u"file: qTest"_s);
            QVERIFY(memo(1)->storedText().isEmpty());
        } else {
            QCOMPARE(counter(), u"2/3"_s);
            QCOMPARE(bytesOf(EditorQuestions), before);
            QCOMPARE(label(u"Label1"_s), fileLabel);
            QCOMPARE(memo(1)->storedText(), u"otázka 2"_s);
        }
    }

    // Unsaved edits are asked about before the test is replaced or the program ends ("exit" is
    // what the program asks the window when its main window closes); nothing else is asked.
    void saveEditsPrompt_data()
    {
        QTest::addColumn<QString>("when");  // exit, open, new
        QTest::addColumn<QString>("edits"); // none, field, stored, added, saved
        QTest::addColumn<int>("answer");    // to the prompt; the save dialog then names a file
        QTest::addColumn<bool>("saveDialogAnswers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("written");

        for (const QString &when : {u"exit"_s, u"open"_s, u"new"_s}) {
            const QByteArray w = when.toLatin1();
            QTest::addRow("%s%s", w.constData(), ", unedited")
                << when << u"none"_s << mrNone << false << false << true << false;
            QTest::addRow("%s%s", w.constData(), ", edited, save")
                << when << u"field"_s << mrYes << true << true << true << true;
            QTest::addRow("%s%s", w.constData(), ", edited, save cancelled")
                << when << u"field"_s << mrYes << false << true << false << false;
            QTest::addRow("%s%s", w.constData(), ", edited, discard")
                << when << u"field"_s << mrNo << false << true << true << false;
            QTest::addRow("%s%s", w.constData(), ", edited, cancel")
                << when << u"field"_s << mrCancel << false << true << false << false;
        }
        QTest::newRow("exit, an edit stored by a move")
            << u"exit"_s << u"stored"_s << mrCancel << false << true << false << false;
        QTest::newRow("exit, a question added")
            << u"exit"_s << u"added"_s << mrCancel << false << true << false << false;
        QTest::newRow("exit, edits saved already")
            << u"exit"_s << u"saved"_s << mrNone << false << false << true << false;
    }
    void saveEditsPrompt()
    {
        QFETCH(QString, when);
        QFETCH(QString, edits);
        QFETCH(int, answer);
        QFETCH(bool, saveDialogAnswers);
        QFETCH(bool, asked);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);
        openTest(namedQuestions(3));
        QVERIFY(!m_form->hasUnsavedEdits());
        const QString savedName = path(u"saved.tkt"_s);
        if (edits == u"field") {
            edit(u"EAEN2"_s)->setText(u"edited"_s);
        } else if (edits == u"stored") {
            control<QCheckBox>(u"CB2"_s)->toggle();
            click(u"BB_q_next"_s);
        } else if (edits == u"added") {
            click(u"BB_q_add"_s);
        } else if (edits == u"saved") {
            edit(u"EAEN2"_s)->setText(u"edited"_s);
            m_shell->saveAnswers << path(u"first.tkt"_s);
            click(u"BB_save_file"_s);
            QVERIFY(QFile::exists(path(u"first.tkt"_s)));
        }
        QCOMPARE(m_form->hasUnsavedEdits(), asked);
        const qsizetype messagesBefore = m_shell->messages.size();
        const qsizetype savesBefore = m_shell->saveRequests.size();
        const QString other = path(u"other.tkt"_s);
        QVERIFY(WriteBytes(other, bytesOf(namedQuestions(2))));
        if (asked)
            m_shell->messageAnswers << answer;
        if (saveDialogAnswers)
            m_shell->saveAnswers << savedName;

        bool wentOn = false;
        if (when == u"exit") {
            wentOn = m_form->MaybeSaveEdits();
        } else if (when == u"open") {
            m_shell->openAnswers << other;
            click(u"BB_open_file"_s);
            wentOn = EditorFileName == other;
        } else {
            if (!asked)
                m_shell->messageAnswers << mrYes; // "určitě?"
            click(u"BB_new_file"_s);
            wentOn = EditorFileName == AppDir + u"qTest";
        }

        const QList<MessageRequest> shown = m_shell->messages.mid(messagesBefore);
        if (asked) {
            QVERIFY(!shown.isEmpty());
            const MessageRequest &prompt = shown.first();
            QCOMPARE(prompt.text, u"Změny testu five.tkt nejsou uloženy. Uložit je?"_s);
            QCOMPARE(prompt.type, MsgType::Confirmation);
            QCOMPARE(prompt.buttons, MsgButtons(mbYes | mbNo | mbCancel));
            QCOMPARE(prompt.defaultButton, mbYes);
            QVERIFY(prompt.czechDialog);
            const QList<std::pair<MsgButton, QString>> captions{
                {mbYes, u"&Uložit"_s}, {mbNo, u"&Zahodit"_s}, {mbCancel, u"Zrušit"_s}};
            QCOMPARE(prompt.captions, captions);
            QCOMPARE(m_shell->saveRequests.size() - savesBefore, answer == mrYes ? 1 : 0);
        }
        // Only the new test's own question when nothing was asked.
        QCOMPARE(shown.size(), qsizetype(asked ? 1 : (when == u"new" ? 1 : 0)));
        if (when == u"new" && !asked)
            QCOMPARE(shown.first().text, u"určitě?"_s);
        QCOMPARE(wentOn, goesOn);
        QCOMPARE(QFile::exists(savedName), written);
        if (written) {
            daTest saved;
            QVERIFY(ReadTestFile(savedName, saved).ok);
            QCOMPARE(QuestionValuesFromRecord(saved.at(0)).AnswersEN[1], u"edited"_s);
        }
        if (!goesOn) {
            // Nothing lost: the edits are still there to be saved.
            QVERIFY(m_form->hasUnsavedEdits());
            if (edits == u"field")
                QCOMPARE(edit(u"EAEN2"_s)->text(), u"edited"_s);
        }
    }

    // The prompt in English: its text and its own captions.
    void saveEditsPromptInEnglish()
    {
        Language = langEnglish;
        openTest(namedQuestions(1));
        memo(2)->setStoredText(u"changed"_s);
        m_shell->messageAnswers << mrCancel;
        QVERIFY(!m_form->MaybeSaveEdits());
        QCOMPARE(m_shell->messages.size(), 1);
        const MessageRequest &prompt = m_shell->messages.first();
        QCOMPARE(prompt.text, u"The changes to test five.tkt are not saved. Save them?"_s);
        QVERIFY(!prompt.czechDialog);
        const QList<std::pair<MsgButton, QString>> captions{
            {mbYes, u"&Save"_s}, {mbNo, u"&Discard"_s}, {mbCancel, u"Cancel"_s}};
        QCOMPARE(prompt.captions, captions);
    }

    void deleteAsks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("czech, yes") << int(langCzech) << mrYes << u"Smazat otázku 2/5?"_s << true;
        QTest::newRow("czech, no") << int(langCzech) << mrNo << u"Smazat otázku 2/5?"_s << false;
        QTest::newRow("english, yes")
            << int(langEnglish) << mrYes << u"Delete question 2/5?"_s << true;
        // Enter on the message alone, or Escape: nothing is deleted.
        QTest::newRow("english, default")
            << int(langEnglish) << mrNone << u"Delete question 2/5?"_s << false;
        QTest::newRow("english, closed")
            << int(langEnglish) << mrCancel << u"Delete question 2/5?"_s << false;
    }
    void deleteAsks()
    {
        QFETCH(int, language);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(bool, deleted);
        Language = quint8(language);
        openTest(namedQuestions(5));
        click(u"BB_q_next"_s);
        if (answer != mrNone)
            m_shell->messageAnswers << answer;
        click(u"BB_q_delete"_s);
        QCOMPARE(m_shell->messages.size(), 1);
        const MessageRequest &asked = m_shell->messages.first();
        QCOMPARE(asked.text, text);
        QCOMPARE(asked.buttons, MsgButtons(mbYes | mbNo));
        QCOMPARE(asked.defaultButton, mbNo);
        QCOMPARE(EditorQuestions.size(), size_t(deleted ? 4 : 5));
        QCOMPARE(counter(), deleted ? u"2/4"_s : u"2/5"_s);
        QCOMPARE(memo(1)->storedText(), deleted ? u"otázka 3"_s : u"otázka 2"_s);
    }

    // With its captions in either language, the window fits a screen of 1024 × 768, frame
    // included, and shows all six picture names.
    void fitsASmallScreen_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("czech") << int(langCzech);
        QTest::newRow("english") << int(langEnglish);
    }
    void fitsASmallScreen()
    {
        QFETCH(int, language);
        for (const TLanguageRow &row : LanguageRows()) {
            if (row.window != QMFormName || row.step != LanguageStep::Text)
                continue;
            const QString text = (language == langCzech ? row.cz : row.en).toString();
            if (row.role == TextRole::Title)
                m_form->setWindowTitle(text);
            if (row.role != TextRole::Caption)
                continue;
            QWidget *target = m_form->findChild<QWidget *>(row.control.toString());
            if (auto *button = qobject_cast<QPushButton *>(target))
                button->setText(text);
            else if (auto *group = qobject_cast<QGroupBox *>(target))
                group->setTitle(text);
        }
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTRY_VERIFY2(m_form->frameGeometry().width() <= 1024 &&
                         m_form->frameGeometry().height() <= 768,
                     qPrintable(u"%1 x %2"_s.arg(m_form->frameGeometry().width())
                                    .arg(m_form->frameGeometry().height())));
        const QRect inside = m_form->rect();
        for (int i = 1; i <= QuestionSlots; ++i) {
            LimitedLineEdit *image = edit(u"EIMG"_s + QString::number(i));
            QVERIFY(image->isVisible());
            QVERIFY(inside.contains(QRect(image->mapTo(m_form.get(), QPoint()), image->size())));
        }
    }

    // What the window never rebuilds it writes back as it was read; what it rebuilds keeps every
    // character, 1000-character texts and the names it does not show included.
    void longTextsAndHiddenImagesSurviveOpenAndSave()
    {
        const QStringView letters = u"žluťoučký kůň\u00A0úpěl\t";
        QString longText;
        for (qsizetype i = 0; longText.size() < 1000; ++i)
            longText += (i % 50 == 49) ? u"\r\n"_s : QString(letters.at(i % letters.size()));
        longText.truncate(1000);
        QVERIFY(!longText.endsWith(u'\r'));
        QString longAnswer;
        for (int i = 0; i < 1000; ++i)
            longAnswer += QChar(u"Ocel ČSN 12 050 "[i % 16]);

        TQuestionValues values;
        values.TextCZ = longText;
        values.TextEN = u"short"_s;
        values.AnswersCZ[0] = longAnswer;
        values.AnswersEN[5] = longAnswer;
        values.Images[0] = QString(255, u'i');
        values.Images[3] = u"ctvrty.jpg"_s;
        values.Images[4] = u"pátý.jpg"_s;
        values.Images[5] = QString(255, u'6');
        values.Correct[2] = true;
        TQuestionRecord shown{};
        TQuestionBuildReport report;
        QVERIFY(BuildQuestionRecord(values, shown, &report));
        QVERIFY(report.clean());
        QVERIFY(std::memchr(shown.TextCZ.data(), 0, 1000) == nullptr); // the field is full

        TQuestionRecord unseen = namedQuestion(u"x"_s);
        std::memcpy(unseen.TextCZ.data() + 900, "garbage", 7); // after the text's end
        unseen.Correct[4] = 7;
        const daTest test{shown, unseen};
        openTest(test, u"long.tkt"_s);

        QCOMPARE(memo(1)->toPlainText().size(), 1000 - longText.count(u"\r\n"));
        QCOMPARE(memo(1)->storedText(), longText);
        QCOMPARE(edit(u"EACZ1"_s)->text(), longAnswer);
        QCOMPARE(edit(u"EAEN6"_s)->text(), longAnswer);
        QCOMPARE(edit(u"EIMG4"_s)->text(), u"ctvrty.jpg"_s);

        m_shell->saveAnswers << path(u"long.tkt"_s);
        click(u"BB_save_file"_s);
        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(ReadBytes(path(u"long.tkt"_s)), bytesOf(test));
    }

    // Whatever byte a text of a file holds (line breaks as CR LF), showing and storing keeps it.
    void everyByteSurvivesTheFields()
    {
        QByteArray bytes;
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                bytes += char(b);
        bytes.insert(100, "\r\n");
        TQuestionRecord question{};
        StringToTextBuffer(bytes, question.TextEN);
        StringToTextBuffer(bytes, question.AnswersCZ[3]);
        StringToShortString(bytes.mid(120), question.Images[1]);
        StringToShortString(bytes.left(200), question.Images[5]);
        openTest({question});
        click(u"BB_q_next"_s);
        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(QuestionRecordBytes(EditorQuestions[0]), QuestionRecordBytes(question));
    }

    void nonZeroFlagShowsSetAndIsStoredAsOne()
    {
        TQuestionRecord question = namedQuestion(u"f"_s);
        question.Correct[2] = 2;
        question.Correct[3] = 0;
        openTest({question, namedQuestion(u"g"_s)});
        QVERIFY(control<QCheckBox>(u"CB3"_s)->isChecked());
        QVERIFY(!control<QCheckBox>(u"CB4"_s)->isChecked());
        click(u"BB_q_next"_s);
        QCOMPARE(EditorQuestions[0].Correct[2], quint8(1));
        QCOMPARE(EditorQuestions[0].Correct[3], quint8(0));
    }

    void lineBreaksAreStoredAsCrLf()
    {
        m_form->show();
        memo(1)->setFocus();
        QTest::keyClicks(memo(1), u"ab"_s);
        QTest::keyClick(memo(1), Qt::Key_Return);
        QTest::keyClicks(memo(1), u"cd"_s);
        click(u"BB_q_add"_s);
        QCOMPARE(TextBufferToString(EditorQuestions[0].TextCZ), QByteArray("ab\r\ncd"));
        click(u"BB_q_previous"_s);
        QCOMPARE(memo(1)->toPlainText(), u"ab\ncd"_s);
    }

    void uneditedTextsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("text"); // Czech question text and answer (a), as read
        QTest::addColumn<bool>("edit");       // type into the English text of the question
        const QByteArray lf = QByteArray("line\n").repeated(150);         // 750 bytes, 900 as CR LF
        const QByteArray cr = QByteArray("line\r").repeated(199);         // 995 bytes
        const QByteArray mixed = QByteArray("a\rb\nc\r\n").repeated(120); // 960 bytes
        QTest::newRow("lone LF") << lf << false;
        QTest::newRow("lone CR") << cr << false;
        QTest::newRow("mixed line ends") << mixed << false;
        QTest::newRow("lone LF, another field edited") << lf << true;
    }
    // A question from a file the editor did not write may hold lone CR or LF: stored without an
    // edit, each text is the bytes it was read with, not its CR LF form cut at 1000 bytes.
    void uneditedTextsKeepTheirBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, edit);
        TQuestionRecord question = namedQuestion(u"q"_s);
        StringToTextBuffer(text, question.TextCZ);
        StringToTextBuffer(text.left(999), question.AnswersCZ[0]);
        openTest({question, namedQuestion(u"r"_s)});
        if (edit)
            memo(2)->setStoredText(u"edited"_s);
        click(u"BB_q_next"_s);
        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(TextBufferToString(EditorQuestions[0].TextCZ), text);
        QCOMPARE(TextBufferToString(EditorQuestions[0].AnswersCZ[0]), text.left(999));
        QCOMPARE(TextBufferToString(EditorQuestions[0].TextEN),
                 edit ? QByteArray("edited") : TextBufferToString(question.TextEN));
    }

    void typingLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("EACZ1") << u"EACZ1"_s << 999;
        QTest::newRow("EAEN6") << u"EAEN6"_s << 999;
        QTest::newRow("EIMG1") << u"EIMG1"_s << 255;
    }
    void typingLimits()
    {
        QFETCH(QString, field);
        QFETCH(int, limit);
        m_form->show();
        LimitedLineEdit *target = edit(field);
        target->setFocus();
        QTest::keyClicks(target, QString(limit - 2, u'a'));
        QTest::keyClicks(target, u"bcde"_s);
        QCOMPARE(target->text(), QString(limit - 2, u'a') + u"bc");

        // A longer text from the program stays whole; typing cannot lengthen it further, but once
        // edited down it obeys the limit again.
        target->setFieldText(QString(limit + 1, u'x'));
        QCOMPARE(target->text().size(), limit + 1);
        target->end(false);
        QTest::keyClicks(target, u"y"_s);
        QCOMPARE(target->text(), QString(limit + 1, u'x'));
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, u"yz"_s);
        QCOMPARE(target->text(), QString(limit - 1, u'x') + u"y");

        // Replacing a selection in a long text by as many characters is still allowed.
        target->setFieldText(QString(limit + 1, u'x'));
        target->setSelection(0, 1);
        QTest::keyClicks(target, u"q"_s);
        QCOMPARE(target->text(), u"q" + QString(limit, u'x'));
    }

    void memoTypingLimitCountsLineBreaks()
    {
        m_form->show();
        LimitedMemo *text = memo(2);
        text->setFocus();
        text->setStoredText(QString(997, u'm'));
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return); // would take 999 + 1
        QCOMPARE(text->storedText().size(), 999);
        QCOMPARE(text->storedText(), QString(997, u'm') + u"\r\n");
        QTest::keyClicks(text, u"n"_s);
        QCOMPARE(text->storedText().size(), 999);

        text->setStoredText(QString(998, u'm'));
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, u"no"_s);
        QCOMPARE(text->storedText(), QString(998, u'm') + u"n");

        // A 1000-character text from a file cannot grow, but stays whole.
        text->setStoredText(QString(1000, u'w'));
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, u"v"_s);
        QCOMPARE(text->storedText(), QString(1000, u'w'));
    }

    void pasteIntoMemoIsCutToFit()
    {
        m_form->show();
        LimitedMemo *text = memo(1);
        text->setStoredText(QString(990, u'p'));
        text->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(u"0123\r\n456789"_s);
        text->paste();
        QCOMPARE(text->storedText(), QString(990, u'p') + u"0123\r\n456");
    }

    void unencodableCharacterStopsTheOperation_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fieldCaption");
        QTest::newRow("next, czech") << int(langCzech) << u"BB_q_next"_s << u"odpověď (c) EN"_s;
        QTest::newRow("add, english") << int(langEnglish) << u"BB_q_add"_s << u"answer (c) EN"_s;
        QTest::newRow("save, english")
            << int(langEnglish) << u"BB_save_file"_s << u"answer (c) EN"_s;
    }
    void unencodableCharacterStopsTheOperation()
    {
        QFETCH(int, language);
        QFETCH(QString, button);
        QFETCH(QString, fieldCaption);
        Language = quint8(language);
        openTest(namedQuestions(2));
        const QByteArray before = bytesOf(EditorQuestions);
        m_form->show();
        edit(u"EAEN3"_s)->setText(u"α-Fe → γ-Fe"_s);
        m_shell->saveAnswers << path(u"other.tkt"_s);
        click(button);

        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Error);
        QVERIFY2(m_shell->messages[0].text.contains(fieldCaption),
                 qPrintable(m_shell->messages[0].text));
        QCOMPARE(counter(), u"1/2"_s);
        QCOMPARE(bytesOf(EditorQuestions), before);
        QCOMPARE(edit(u"EAEN3"_s)->text(), u"α-Fe → γ-Fe"_s);
        QVERIFY(m_shell->saveRequests.isEmpty());
        QVERIFY(!QFile::exists(path(u"other.tkt"_s)));
        QCOMPARE(m_form->focusWidget(), static_cast<QWidget *>(edit(u"EAEN3"_s)));
    }

    void escapeHidesWithoutStoring()
    {
        openTest(namedQuestions(2));
        const QByteArray before = bytesOf(EditorQuestions);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        memo(1)->setFocus();
        memo(1)->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo(1), u" navic"_s);
        QTest::keyClick(memo(1), Qt::Key_Escape); // reaches the window from a text field
        QVERIFY(!m_form->isVisible());
        QCOMPARE(bytesOf(EditorQuestions), before);

        m_form->show(); // reappears as it was left
        QCOMPARE(memo(1)->storedText(), u"otázka 1 navic"_s);
        QCOMPARE(counter(), u"1/2"_s);
        QVERIFY(m_shell->messages.isEmpty());
    }

    void escapeEndsModalShowing()
    {
        bool seen = false;
        WhenModalOpens([&](QWidget *modal) {
            seen = modal == m_form.get();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        m_form->exec();
        QVERIFY(seen);
        QVERIFY(!m_form->isVisible());
    }

    void failedSaveKeepsPreviousFile_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("folder that is a file") << false;
        QTest::newRow("full disk") << true;
    }
    void failedSaveKeepsPreviousFile()
    {
        QFETCH(bool, fullDisk);
        const daTest five = namedQuestions(5);
        openTest(five, u"old.tkt"_s);
        const QByteArray old = ReadBytes(path(u"old.tkt"_s));
        for (int i = 0; i < 3; ++i)
            click(u"BB_q_add"_s); // eight questions: more than the old file
        memo(1)->setStoredText(u"nová otázka"_s);

        QVERIFY(WriteBytes(path(u"plain"_s), "x"));
        const QString target = fullDisk ? path(u"old.tkt"_s) : path(u"plain/new.tkt"_s);
        m_shell->saveAnswers << target;

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (fullDisk) {
            rlimit tight = saved;
            tight.rlim_cur = rlim_t(old.size()) + 100;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        }
        click(u"BB_save_file"_s);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Error);
        QVERIFY(!m_shell->messages[0].czechDialog || Language == langCzech);
        QCOMPARE(ReadBytes(path(u"old.tkt"_s)), old);
        QCOMPARE(ReadBytes(path(u"plain"_s)), QByteArray("x"));
        QCOMPARE(EditorFileName, target);
        QCOMPARE(label(u"Label1"_s), u"soubor: old.tkt"_s); // not refreshed
        QCOMPARE(EditorQuestions.size(), size_t(8));
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[7]).TextCZ, u"nová otázka"_s);
        QCOMPARE(bytesOf(daTest(EditorQuestions.begin(), EditorQuestions.begin() + 5)),
                 bytesOf(five));
        // The temporary file of the failed write is gone.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
                 (QStringList{u"old.tkt"_s, u"plain"_s}));
    }

private:
    template <typename T> T *control(const QString &name) const
    {
        T *found = m_form->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    void click(const QString &button) const { control<QPushButton>(button)->click(); }
    QString label(const QString &name) const { return control<QLabel>(name)->text(); }
    QString counter() const { return label(u"Label2"_s); }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageRequest &request : std::as_const(m_shell->messages))
            texts << request.text;
        return texts;
    }
    LimitedMemo *memo(int n) const { return control<LimitedMemo>(u"Memo"_s + QString::number(n)); }
    LimitedLineEdit *edit(const QString &name) const { return control<LimitedLineEdit>(name); }
    // Opens a test file of these questions through the open button.
    void openTest(const daTest &test, const QString &name = u"five.tkt"_s)
    {
        QVERIFY(WriteBytes(path(name), bytesOf(test)));
        m_shell->openAnswers << path(name);
        click(u"BB_open_file"_s);
        QCOMPARE(m_shell->messages.size(), 0);
    }

    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TQM_Form> m_form;
};

TAVIK_TEST_MAIN(TestQmForm)
#include "test_qm_form.moc"
