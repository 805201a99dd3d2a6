// Files that go bad between being named and being read: a test file that vanishes, becomes a
// folder or a named pipe, or cannot be read once the testing window's dialog has chosen it; a
// contents file that is a folder, a named pipe or unreadable. None of them may hang the
// program, and each is told to the user; the window goes on and takes a good file afterwards.

#include "contents/contents.h"
#include "fs_faults.h"
#include "test_support.h"
#include "testfile/test_file.h"
#include "testing/testing_unit.h"

#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

enum class Fault { Vanished, Folder, NamedPipe, Unreadable, BelowAFile };

QByteArray questions(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        TQuestionValues values;
        values.TextCZ = u"otázka "_s + QString::number(i + 1);
        values.TextEN = u"question "_s + QString::number(i + 1);
        values.Correct[0] = true;
        TQuestionRecord record{};
        if (!BuildQuestionRecord(values, record))
            qFatal("test question not encodable");
        bytes += QuestionRecordBytes(record).toByteArray();
    }
    return bytes;
}

// Makes `path` bad in the given way; the permission checks that make an unreadable file
// unreadable for root too are returned, to live as long as the caller needs them.
bool spoil(const QString &path, Fault fault, std::optional<faults::PermissionChecks> &checks)
{
    switch (fault) {
    case Fault::Vanished:
        return QFile::remove(path);
    case Fault::Folder:
        return QFile::remove(path) && QDir().mkpath(path);
    case Fault::NamedPipe:
        return QFile::remove(path) && faults::MakeFifo(path);
    case Fault::Unreadable:
        if (!faults::SetMode(path, 0))
            return false;
        checks.emplace();
        return checks->active();
    case Fault::BelowAFile:
        return true; // the caller names a path below the file
    }
    return false;
}

void addFaultRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("vanished") << Fault::Vanished;
    QTest::newRow("became a folder") << Fault::Folder;
    QTest::newRow("became a named pipe") << Fault::NamedPipe;
    QTest::newRow("became unreadable") << Fault::Unreadable;
    QTest::newRow("path below a file") << Fault::BelowAFile;
}

} // namespace
Q_DECLARE_METATYPE(Fault)

class TestLoadFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        Language = langEnglish;
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        AppDir = m_dir->path() + u'/';
        QVERIFY(QDir().mkpath(DataDir()));
        QVERIFY(WriteBytes(DataDir() + u"qtest.tkt"_s, questions(3)));
    }
    void cleanup() { m_dir.reset(); }

    void chosenTestFileGoesBad_data() { addFaultRows(); }
    void chosenTestFileGoesBad()
    {
        QFETCH(Fault, fault);
        FakeShell shell;
        TTesting_Form form;
        auto *start = form.findChild<QPushButton *>(u"BB_Start_Test"_s);
        QVERIFY(start);
        QVERIFY(!NoTestLoaded);
        QVERIFY(start->isEnabled());

        // The dialog chose the file; by the time it is loaded, it has gone bad.
        QString chosen = m_dir->filePath(u"chosen.tkt"_s);
        QVERIFY(WriteBytes(chosen, questions(5)));
        if (fault == Fault::BelowAFile)
            chosen += u"/inner.tkt"_s;
        std::optional<faults::PermissionChecks> checks;
        if (!spoil(chosen, fault, checks))
            QSKIP("this fault cannot be made here");
        shell.openAnswers << chosen;
        form.BB_Choose_TestClick();
        checks.reset();

        QCOMPARE(TestFileName, chosen);
        QVERIFY(form.session().daTest.empty());
        QCOMPARE(shell.messages.size(), 1);
        QCOMPARE(shell.messages[0].type, MsgType::Error);
        if (fault == Fault::Unreadable) {
            // The system's error, through the general error report; the command stops there.
            QVERIFY2(shell.messages[0].text.startsWith(chosen + u": "_s),
                     qPrintable(shell.messages[0].text));
            QVERIFY(!shell.messages[0].czechDialog);
            // Starting now finds no questions and says so instead of drawing from nothing.
            start->click();
            QCOMPARE(shell.messages.size(), 2);
            QCOMPARE(shell.messages[1].text,
                     u"Not enough questions in test file (%1) to generate the test."_s.arg(chosen));
            QCOMPARE(TestingState, stSettings);
            QVERIFY(NoTestLoaded);
        } else {
            QCOMPARE(shell.messages[0].text, u"Test file (%1) has not been found."_s.arg(chosen));
            QVERIFY(NoTestLoaded);
        }
        QVERIFY(!start->isEnabled());

        // A good file afterwards is taken as usual.
        shell.openAnswers << DataDir() + u"qtest.tkt"_s;
        form.BB_Choose_TestClick();
        QCOMPARE(shell.messages.size(), fault == Fault::Unreadable ? 2 : 1);
        QVERIFY(!NoTestLoaded);
        QCOMPARE(form.session().daTest.size(), size_t(3));
        QVERIFY(start->isEnabled());
        QCOMPARE(form.findChild<QSpinBox *>(u"SE_nmQuestions"_s)->maximum(), 3);
    }

    // The default test file gone bad before the window is created: the window is made all the
    // same, without a test.
    void defaultTestFileGoesBad_data() { addFaultRows(); }
    void defaultTestFileGoesBad()
    {
        QFETCH(Fault, fault);
        if (fault == Fault::BelowAFile)
            QSKIP("the default test file's path is fixed");
        FakeShell shell;
        std::optional<faults::PermissionChecks> checks;
        if (!spoil(DataDir() + u"qtest.tkt"_s, fault, checks))
            QSKIP("this fault cannot be made here");
        TTesting_Form form;
        checks.reset();
        QVERIFY(NoTestLoaded);
        QVERIFY(form.session().daTest.empty());
        QVERIFY(!form.findChild<QPushButton *>(u"BB_Start_Test"_s)->isEnabled());
        // Missing is silent; a file that is there but cannot be read is reported.
        QCOMPARE(shell.messages.size(), fault == Fault::Unreadable ? 1 : 0);
    }

    void contentsFileGoesBad_data() { addFaultRows(); }
    void contentsFileGoesBad()
    {
        QFETCH(Fault, fault);
        QString path = DataDir() + u"toc.txt"_s;
        QVERIFY(WriteBytes(path, "10\tsteel1\tOcel\tSteel\n"));
        if (fault == Fault::BelowAFile)
            path += u"/toc.txt"_s;
        std::optional<faults::PermissionChecks> checks;
        if (!spoil(path, fault, checks))
            QSKIP("this fault cannot be made here");

        // A reader stuck on a named pipe would never come back: read on a thread of its own
        // and give it a writer to let it go if it does not return in time.
        auto reading = std::async(std::launch::async, [&] {
            std::optional<faults::PermissionChecks> threadChecks;
            if (fault == Fault::Unreadable)
                threadChecks.emplace(); // capabilities belong to a thread
            return tavik::ReadContentsFile(path, langEnglish, DataDir());
        });
        const bool returned =
            reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!returned) {
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (writer >= 0)
                ::close(writer);
        }
        const tavik::ContentsReadResult result = reading.get();
        checks.reset();

        QVERIFY2(returned, "the contents reader waited on the file");
        QVERIFY(!result.ok);
        QVERIFY(!result.errorText.isEmpty());
        QVERIFY(result.topics.empty());
        QCOMPARE(result.topicCount, 0);
    }
};

TAVIK_TEST_MAIN(TestLoadFaults)
#include "test_load_faults.moc"
