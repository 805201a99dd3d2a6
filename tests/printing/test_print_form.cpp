// The print dialog: the fields it starts with, the PDF it saves (read back with pdftotext), the
// printer it prints on, and what it says, writing nothing, about a bad test file, seed or target.

#include "corewidgets/preferences_unit.h"
#include "printdialog/print_unit.h"
#include "test_support.h"
#include "tool_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The PDF's text, runs of white space as one blank; empty when it cannot be read.
QString PdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(u"pdftotext"_s), {pdf, u"-"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

bool isPipe(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The numbers of the file's questions in the order they were printed.
QStringList PrintedOrder(const QString &text, const QString &marker)
{
    QStringList order;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1))
        order << text.mid(at + marker.size()).section(u':', 0, 0);
    return order;
}

// Answers every dialog that shows while it exists, from inside the dialog's own event loop, and
// names the dialogs it saw.
class DialogAnswerer final : public QObject
{
public:
    explicit DialogAnswerer(bool accept) : m_accept(accept) { qApp->installEventFilter(this); }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }
    QStringList seen;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            seen << QString::fromLatin1(dialog->metaObject()->className());
            QMetaObject::invokeMethod(dialog, m_accept ? "accept" : "reject", Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_accept = false;
};

} // namespace

class TestPrintForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TOptions_Form> m_options;
    std::unique_ptr<TPrint_Form> m_form;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    template <typename T> T *control(const QString &name) const
    {
        return m_form->findChild<T *>(name);
    }
    QLineEdit *fileField() const { return control<QLineEdit>(u"ED_PrintFile"_s); }
    QSpinBox *countField() const { return control<QSpinBox>(u"SE_PrintQuestions"_s); }
    QLineEdit *seedField() const { return control<QLineEdit>(u"ED_PrintSeed"_s); }
    QCheckBox *keyBox() const { return control<QCheckBox>(u"CB_PrintKey"_s); }
    QRadioButton *languageButton(int language) const
    {
        return control<QRadioButton>(u"RG_PrintLanguage_"_s + QString::number(language));
    }
    void click(const QString &button) const { control<QPushButton>(button)->click(); }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageRequest &request : m_shell->messages)
            texts << request.text;
        return texts;
    }

    // Saves a PDF of the fields as they are and returns its text (empty when none was made).
    QString savePdf(const QString &name)
    {
        m_shell->saveAnswers << path(name);
        click(u"BB_PrintPdf"_s);
        return QFileInfo::exists(path(name)) ? PdfText(path(name)) : QString();
    }

    void writeTest(const QString &name, int questions)
    {
        std::vector<TQuestionRecord> records;
        for (int q = 1; q <= questions; ++q) {
            TQuestionValues values;
            values.TextCZ = u"Otázka číslo %1: co vzniká při ochlazování žluťoučké oceli?"_s.arg(q);
            values.TextEN = u"Question number %1: what forms when the steel cools?"_s.arg(q);
            for (int a = 0; a < 3; ++a) {
                values.AnswersCZ[size_t(a)] = u"odpověď %1%2 řeřicha"_s.arg(q).arg(QChar(u'a' + a));
                values.AnswersEN[size_t(a)] = u"answer %1%2 cress"_s.arg(q).arg(QChar(u'a' + a));
            }
            values.Correct[size_t(q % 3)] = true;
            records.push_back(Record(values));
        }
        QVERIFY(WriteBytes(path(name), TestFileBytes(records)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(),
                 "pdftotext is missing: scripts/install-deps installs poppler-utils");
    }
    void init()
    {
        ResetAllState();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        AppDir = m_dir->path() + u'/';
        Language = langEnglish;
        writeTest(u"data/qtest.tkt"_s, 12);
        TestFileName = path(u"data/qtest.tkt"_s);
        m_shell = std::make_unique<FakeShell>();
        m_options = std::make_unique<TOptions_Form>();
        m_form = std::make_unique<TPrint_Form>();
        m_options->ApplyLanguage(Language);
        m_form->PresetFields();
    }
    void cleanup()
    {
        m_form.reset();
        m_options.reset();
        m_shell.reset();
        m_dir.reset();
    }

    void presetFields_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("pdfButton");
        QTest::newRow("Czech") << int(langCzech) << u"Tisk testu"_s << u"všechny"_s
                               << u"&Uložit jako PDF…"_s;
        QTest::newRow("English") << int(langEnglish) << u"Print test"_s << u"all"_s
                                 << u"&Save as PDF…"_s;
    }
    void presetFields()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, all);
        QFETCH(QString, pdfButton);
        // What the last showing left behind is not kept.
        countField()->setValue(4);
        keyBox()->setChecked(true);
        languageButton(language == langCzech ? langEnglish : langCzech)->setChecked(true);
        writeTest(u"other/chosen.tkt"_s, 2);
        TestFileName = path(u"other/chosen.tkt"_s);
        Language = quint8(language);
        m_options->ApplyLanguage(Language);
        SeedRandomGenerator(7);
        m_form->PresetFields();

        QCOMPARE(m_form->windowTitle(), title);
        QCOMPARE(control<QPushButton>(u"BB_PrintPdf"_s)->text(), pdfButton);
        QCOMPARE(fileField()->text(), path(u"other/chosen.tkt"_s));
        QVERIFY(fileField()->isReadOnly());
        QVERIFY(languageButton(language)->isChecked());
        QCOMPARE(countField()->value(), 0);
        QCOMPARE(countField()->text(), all);
        QVERIFY(!keyBox()->isChecked());
        // All questions draw nothing: the seed waits until a number is set.
        QVERIFY(!seedField()->isEnabled());
        countField()->setValue(3);
        QVERIFY(seedField()->isEnabled());
        const QString seed = seedField()->text();
        QVERIFY2(seed.size() > 0 && seed.toULongLong() <= 0xFFFFFFFFull, qPrintable(seed));

        // Each showing draws a new seed; "New" draws another.
        m_form->PresetFields();
        QVERIFY(seedField()->text() != seed);
        const QString second = seedField()->text();
        countField()->setValue(3);
        click(u"BB_PrintNewSeed"_s);
        QVERIFY(seedField()->text() != second);

        // Before the testing window has a file: the data folder's test.
        TestFileName.clear();
        m_form->PresetFields();
        QCOMPARE(fileField()->text(), AppDir + u"data/qtest.tkt"_s);
        QVERIFY(m_shell->messages.isEmpty());
    }

    void chooseTheTestFile()
    {
        writeTest(u"other/b.tkt"_s, 1);
        m_shell->openAnswers << path(u"other/b.tkt"_s);
        click(u"BB_PrintChoose"_s);
        QCOMPARE(fileField()->text(), path(u"other/b.tkt"_s));
        QCOMPARE(m_shell->openRequests.size(), 1);
        QCOMPARE(m_shell->openRequests[0].filter, TestFileFilter.toString());
        QCOMPARE(m_shell->openRequests[0].directory, path(u"data"_s));
        // Cancelled: the file stays.
        click(u"BB_PrintChoose"_s);
        QCOMPARE(fileField()->text(), path(u"other/b.tkt"_s));
        QCOMPARE(m_shell->openRequests[1].directory, path(u"other"_s));
    }

    void savesThePdf_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("key");
        QTest::newRow("Czech, all, key") << int(langCzech) << 0 << true;
        QTest::newRow("English, all") << int(langEnglish) << 0 << false;
        QTest::newRow("English, 5 drawn, key") << int(langEnglish) << 5 << true;
        QTest::newRow("Czech, 12 drawn") << int(langCzech) << 12 << false;
    }
    void savesThePdf()
    {
        QFETCH(int, language);
        QFETCH(int, questions);
        QFETCH(bool, key);
        languageButton(language)->setChecked(true);
        countField()->setValue(questions);
        seedField()->setText(u"31337"_s);
        keyBox()->setChecked(key);
        const QString text = savePdf(u"test.pdf"_s);
        QVERIFY2(m_shell->messages.isEmpty(), qPrintable(messageTexts().join(u'\n')));
        QVERIFY(!text.isEmpty());

        // The save dialog proposes the test's name; the title is on the page.
        QCOMPARE(m_shell->saveRequests.size(), 1);
        QVERIFY(m_shell->saveRequests[0].filter.contains(u"*.pdf"_s));
        QCOMPARE(QFileInfo(m_shell->saveRequests[0].selectedFile).fileName(), u"qtest.pdf"_s);
        QVERIFY(m_shell->saveRequests[0].confirmOverwrite);
        QVERIFY(text.startsWith(u"qtest "_s));

        const bool english = language == langEnglish;
        const QStringList order =
            PrintedOrder(text, english ? u"Question number "_s : u"Otázka číslo "_s);
        QStringList allInOrder;
        for (int q = 1; q <= 12; ++q)
            allInOrder << QString::number(q);
        if (questions == 0) {
            QCOMPARE(order, allInOrder);
            QVERIFY(!text.contains(u"31337"_s));
        } else {
            QCOMPARE(order.size(), questions);
            QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), questions);
            // The footer names the variant, so that it can be printed again.
            QVERIFY(text.contains((english ? u"variant 31337"_s : u"varianta 31337"_s)));
        }
        const QString answer = english ? u"answer "_s + order.first() + u"b cress"_s
                                       : u"odpověď "_s + order.first() + u"b řeřicha"_s;
        QVERIFY2(text.contains(answer), qPrintable(answer));
        QCOMPARE(text.contains(english ? u"Answer key"_s : u"Klíč správných odpovědí"_s), key);
    }

    void sameSeedSameVariant()
    {
        const auto variant = [this](const QString &seed, const QString &name) {
            m_form->PresetFields();
            countField()->setValue(5);
            seedField()->setText(seed);
            return PrintedOrder(savePdf(name), u"Question number "_s);
        };
        const QStringList first = variant(u"4242"_s, u"a.pdf"_s);
        QCOMPARE(first.size(), 5);
        QCOMPARE(variant(u"4242"_s, u"b.pdf"_s), first);
        QVERIFY(variant(u"4243"_s, u"c.pdf"_s) != first);
        QVERIFY(m_shell->messages.isEmpty());
    }

    void badTestFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("message");
        const QString notFound = u"Test file (%1) has not been found."_s;
        const QString tooFew = u"Not enough questions in test file (%1) to generate the test."_s;
        QTest::newRow("missing") << u"data/none.tkt"_s << 0 << notFound;
        QTest::newRow("a folder") << u"data"_s << 0 << notFound;
        QTest::newRow("a named pipe") << u"fifo.tkt"_s << 0 << notFound;
        QTest::newRow("no questions") << u"empty.tkt"_s << 0 << tooFew;
        QTest::newRow("fewer than asked") << u"three.tkt"_s << 4 << tooFew;
        // More questions than any test file may hold (a sparse file: no disk is used).
        QTest::newRow("too large") << u"huge.tkt"_s << 0 << u"more than the"_s;
    }
    void badTestFile()
    {
        QFETCH(QString, file);
        QFETCH(int, questions);
        QFETCH(QString, message);
        QVERIFY(::mkfifo(qPrintable(path(u"fifo.tkt"_s)), 0600) == 0);
        QVERIFY(WriteBytes(path(u"empty.tkt"_s), QByteArray()));
        writeTest(u"three.tkt"_s, 3);
        QFile huge(path(u"huge.tkt"_s));
        QVERIFY(huge.open(QIODevice::WriteOnly) &&
                huge.resize((MaxTestQuestions + 1) * qint64(sizeof(TQuestionRecord))));
        huge.close();
        m_shell->openAnswers << path(file);
        click(u"BB_PrintChoose"_s);
        countField()->setValue(questions);
        const QString expected = message.contains(u"%1"_s) ? message.arg(path(file)) : message;

        // Print and Save say the same, before any printer or file is asked for.
        const DialogAnswerer dialogs(false);
        for (const QString &button : {u"BB_PrintPdf"_s, u"BB_Print"_s}) {
            m_shell->saveAnswers = {path(u"out.pdf"_s)};
            click(button);
            QCOMPARE(m_shell->messages.size(), button == u"BB_Print" ? 2 : 1);
            QVERIFY2(m_shell->messages.last().text.contains(expected),
                     qPrintable(m_shell->messages.last().text));
            QCOMPARE(m_shell->messages.last().type, MsgType::Error);
        }
        QVERIFY(m_shell->saveRequests.isEmpty());
        QVERIFY(!QFileInfo::exists(path(u"out.pdf"_s)));
        QCOMPARE(dialogs.seen, QStringList());
        // The pipe is still a pipe: nobody opened it.
        QVERIFY(isPipe(path(u"fifo.tkt"_s)));
    }

    void seedOutOfRange()
    {
        countField()->setValue(3);
        seedField()->setText(u"4294967296"_s);
        QVERIFY(savePdf(u"seed.pdf"_s).isEmpty());
        QCOMPARE(messageTexts(),
                 QStringList{u"The variant must be a whole number from 0 to 4294967295."_s});
        QVERIFY(m_shell->saveRequests.isEmpty());
        seedField()->setText(u"4294967295"_s);
        QVERIFY(savePdf(u"seed.pdf"_s).contains(u"variant 4294967295"_s));
    }

    void pdfTarget_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a name") << u"t.pdf"_s << u"t.pdf"_s << QString();
        QTest::newRow("without .pdf") << u"t"_s << u"t.pdf"_s << QString();
        QTest::newRow("capital .PDF") << u"T.PDF"_s << u"T.PDF"_s << QString();
        QTest::newRow("cancelled") << QString() << QString() << QString();
        QTest::newRow("a folder") << u"folder.pdf"_s << QString() << u"is a folder"_s;
        QTest::newRow("a named pipe") << u"pipe.pdf"_s << QString() << u"not a regular file"_s;
    }
    void pdfTarget()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(QString, refusal);
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder.pdf"_s));
        QVERIFY(::mkfifo(qPrintable(path(u"pipe.pdf"_s)), 0600) == 0);
        m_shell->saveAnswers << (answer.isEmpty() ? QString() : path(answer));
        click(u"BB_PrintPdf"_s);
        if (refusal.isEmpty()) {
            QVERIFY(m_shell->messages.isEmpty());
        } else {
            QCOMPARE(m_shell->messages.size(), 1);
            QVERIFY2(m_shell->messages[0].text.contains(refusal),
                     qPrintable(m_shell->messages[0].text));
        }
        if (!written.isEmpty())
            QVERIFY(PdfText(path(written)).contains(u"Question number 12:"_s));
        QVERIFY(isPipe(path(u"pipe.pdf"_s)));
        QVERIFY(QFileInfo(path(u"folder.pdf"_s)).isDir());
        const QStringList made =
            QDir(m_dir->path()).entryList({u"*.pdf"_s, u"*.PDF"_s}, QDir::Files);
        QCOMPARE(made, written.isEmpty() ? QStringList() : QStringList{written});
    }

    void appendedNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << int(mrYes) << true;
        QTest::newRow("no") << int(mrNo) << false;
    }
    void appendedNameAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QVERIFY(WriteBytes(path(u"t.pdf"_s), "old"));
        m_shell->messageAnswers << answer;
        m_shell->saveAnswers << path(u"t"_s);
        click(u"BB_PrintPdf"_s);
        QCOMPARE(messageTexts(),
                 QStringList{u"File "_s + path(u"t.pdf"_s) + u" already exists. Replace it?"_s});
        QCOMPARE(ReadBytes(path(u"t.pdf"_s)) == "old", !replaced);
        QVERIFY(!QFileInfo::exists(path(u"t"_s)));
    }

    // A PDF saved over one of another user's (a teacher's handout saved again by root) stays
    // theirs, with its permissions, and nothing is left beside it.
    void savedOverKeepsOwnerGroupAndMode()
    {
        const QString pdf = path(u"handout.pdf"_s);
        QVERIFY(WriteBytes(pdf, "old"));
        QVERIFY(::chmod(QFile::encodeName(pdf).constData(), 0640) == 0);
        constexpr uid_t Nobody = 65534;
        if (::geteuid() != 0 || ::chown(QFile::encodeName(pdf).constData(), Nobody, Nobody) != 0)
            QSKIP("only root can give the file to another owner");
        QVERIFY(savePdf(u"handout.pdf"_s).contains(u"Question number 12:"_s));
        QVERIFY(m_shell->messages.isEmpty());
        struct stat info {
        };
        QVERIFY(::stat(QFile::encodeName(pdf).constData(), &info) == 0);
        QCOMPARE(info.st_uid, Nobody);
        QCOMPARE(info.st_gid, gid_t(Nobody));
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"handout.pdf"_s});
    }

    void undecodablePictureIsSaid()
    {
        QVERIFY(WriteBytes(path(u"data/img/bad.jpg"_s), "not a picture"));
        TQuestionValues values = SampleQuestion({u"img/bad.jpg"_s});
        QVERIFY(WriteBytes(path(u"data/qtest.tkt"_s), TestFileBytes({Record(values)})));
        QVERIFY(!savePdf(u"p.pdf"_s).isEmpty());
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Warning);
        QVERIFY2(
            m_shell->messages[0].text.startsWith(
                u"The test was printed, but some pictures are missing:\nquestion 1: picture 1"_s),
            qPrintable(m_shell->messages[0].text));
    }

    void printsOnThePrinterChosen_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("pipe"); // the printer's file is a named pipe
        QTest::newRow("printed") << true << false;
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("printed to a named pipe") << true << true;
    }
    void printsOnThePrinterChosen()
    {
        QFETCH(bool, accept);
        QFETCH(bool, pipe);
        const QString pdf = path(u"printer.pdf"_s);
        // A reader already there, so that a writer that opens the pipe is not held at its open
        // and what it writes can be seen.
        int reader = -1;
        if (pipe) {
            QVERIFY(::mkfifo(QFile::encodeName(pdf).constData(), 0600) == 0);
            reader = ::open(QFile::encodeName(pdf).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader >= 0);
        }
        // A printer that writes a file stands in for paper.
        m_form->printer().setOutputFileName(pdf);
        keyBox()->setChecked(true);
        const DialogAnswerer dialogs(accept);
        click(u"BB_Print"_s);
        QCOMPARE(dialogs.seen.size(), 1);
        QVERIFY2(dialogs.seen[0].contains(u"PrintDialog"_s), qPrintable(dialogs.seen[0]));
        if (pipe) {
            // Refused as Save as PDF refuses it: nothing written into it, and it stays a pipe.
            char byte = 0;
            const auto got = ::read(reader, &byte, 1);
            ::close(reader);
            QVERIFY2(got <= 0, "the PDF went into the pipe");
            QVERIFY(isPipe(pdf));
            QCOMPARE(m_shell->messages.size(), 1);
            QVERIFY2(m_shell->messages[0].text.contains(u"not a regular file"_s),
                     qPrintable(m_shell->messages[0].text));
            return;
        }
        QVERIFY2(m_shell->messages.isEmpty(), qPrintable(messageTexts().join(u'\n')));
        QCOMPARE(QFileInfo::exists(pdf), accept);
        if (accept) {
            const QString text = PdfText(pdf);
            QCOMPARE(PrintedOrder(text, u"Question number "_s).size(), 12);
            QVERIFY(text.contains(u"Answer key"_s));
        }
    }
};

TAVIK_TEST_MAIN(TestPrintForm)
#include "test_print_form.moc"
