// Files a user or another file names, made hostile: a pipe, a socket or a device where a file
// should be, a test file of more questions than a test may have, a contents file of runaway
// size, and index and picture names that lead out of the data folder, by "..", by a backslash
// form or through a link. Every reader ends with a clear refusal at once, reserves nothing for
// what it refuses, and shows nothing from outside the data folder. The same holds for
// tavik-data's import and export of GIFT and Moodle XML, their inputs and their outputs.

#include "contents/contents.h"
#include "contents/document_path.h"
#include "editor/qm_unit.h"
#include "exchange_command.h"
#include "fileio/regular_file.h"
#include "fs_faults.h"
#include "jpeg/jpeg_loader.h"
#include "test_support.h"
#include "testfile/test_file.h"
#include "testing/testing_unit.h"
#include "testinglogic/testing_logic.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

enum class Reader {
    TestFile,
    QuestionManager,
    TestingWindow,
    ContentsFile,
    Picture,
    GiftImport,
    MoodleImport,
    GiftExport,
    ExportedPicture,
};

// Where tavik-data's import or export writes.
enum class Output { GiftExport, MoodleExport, JsonExport, ImportedTest, ImportedPicture };

// Peak resident memory of this process so far.
qint64 PeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

bool MakeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Writes a file, making its folders.
bool Write(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).path()) && WriteBytes(path, bytes);
}

QByteArray SmallJpeg()
{
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// One multiple-choice question, its first answer correct, with the given picture.
daTest OneQuestion(const QString &picture = QString())
{
    TQuestionValues values;
    values.TextCZ = values.TextEN = u"Ferit"_s;
    values.AnswersCZ[0] = values.AnswersEN[0] = u"a"_s;
    values.AnswersCZ[1] = values.AnswersEN[1] = u"b"_s;
    values.Correct[0] = true;
    values.Images[0] = picture;
    TQuestionRecord record;
    if (!BuildQuestionRecord(values, record))
        return {};
    return daTest{record};
}

// A command of tavik-data run in this process: its exit status and what it said.
struct CommandRun {
    int status = -1;
    QString said;
};

template <class Options>
CommandRun Run(int (*command)(const Options &, const Console &), const Options &options)
{
    QByteArray out;
    QByteArray err;
    QBuffer outBuffer(&out);
    QBuffer errBuffer(&err);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    CommandRun run;
    run.status = command(options, Console{outBuffer, errBuffer});
    run.said = QString::fromUtf8(err);
    return run;
}

// The error of a run that should have failed on a file: empty when the command succeeded,
// a complaint of its own when it failed some other way.
QString FileErrorOf(const CommandRun &run)
{
    if (run.status == ExitOk)
        return QString();
    if (run.status != ExitFileError)
        return u"exit status %1 instead of %2: "_s.arg(run.status).arg(ExitFileError) + run.said;
    return run.said;
}

} // namespace
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Output)

class TestHostileFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // What the reader reports for the file at `file`: the error text, empty when it read it.
    QString readWith(Reader reader, const QString &file)
    {
        switch (reader) {
        case Reader::TestFile: {
            daTest test(2);
            const TTestFileReadResult read = ReadTestFile(file, test);
            if (test.size() != 2)
                return u"a failed read changed the test"_s;
            return read.ok ? QString() : read.errorText;
        }
        case Reader::QuestionManager: {
            TQM_Form form;
            m_shell->openAnswers << file;
            form.findChild<QPushButton *>(u"BB_open_file"_s)->click();
            if (m_shell->messages.isEmpty())
                return QString();
            return m_shell->messages.takeFirst().text;
        }
        case Reader::TestingWindow: {
            TTesting_Form form;
            m_shell->messages.clear();
            m_shell->openAnswers << file;
            form.findChild<QPushButton *>(u"BB_Choose_Test"_s)->click();
            if (m_shell->messages.isEmpty())
                return QString();
            return m_shell->messages.takeFirst().text;
        }
        case Reader::ContentsFile: {
            const ContentsReadResult read = ReadContentsFile(file, langEnglish, DataDir());
            return read.ok ? QString() : read.errorText;
        }
        case Reader::Picture: {
            const JpegResult decoded = LoadJpegForSlot(file);
            return decoded.ok() ? QString() : decoded.error;
        }
        case Reader::GiftImport:
        case Reader::MoodleImport: {
            ImportOptions options;
            options.format =
                reader == Reader::GiftImport ? ExchangeFormat::Gift : ExchangeFormat::Moodle;
            options.in = file;
            options.out = path(u"imported.tkt"_s);
            const QString error = FileErrorOf(Run(ImportQuestionsCommand, options));
            return QFileInfo::exists(options.out) ? u"the test file was written"_s : error;
        }
        case Reader::GiftExport: {
            ExportOptions options;
            options.format = ExchangeFormat::Gift;
            options.in = file;
            options.out = path(u"exported.gift"_s);
            const QString error = FileErrorOf(Run(ExportQuestionsCommand, options));
            return QFileInfo::exists(options.out) ? u"the export was written"_s : error;
        }
        case Reader::ExportedPicture: {
            // The question names the file as its picture; the export goes on without it.
            ExportOptions options;
            options.format = ExchangeFormat::Moodle;
            options.in = path(u"pictured.tkt"_s);
            options.dataDir = DataDir();
            if (!WriteTestFile(options.in, OneQuestion(u"thing"_s)).ok)
                return u"the test file cannot be made"_s;
            const CommandRun run = Run(ExportQuestionsCommand, options);
            if (run.status != ExitOk)
                return u"the export failed: "_s + run.said;
            return run.said;
        }
        }
        return QString();
    }

    // Runs the import or export whose output is at `target`; what it said when it failed.
    QString writeWith(Output output, const QString &target)
    {
        const QString test = path(u"one.tkt"_s);
        if (!WriteTestFile(test, OneQuestion()).ok)
            return u"the test file cannot be made"_s;
        switch (output) {
        case Output::GiftExport:
        case Output::MoodleExport:
        case Output::JsonExport: {
            ExportOptions options;
            options.format = output == Output::GiftExport     ? ExchangeFormat::Gift
                             : output == Output::MoodleExport ? ExchangeFormat::Moodle
                                                              : ExchangeFormat::Json;
            options.in = test;
            options.out = target;
            return FileErrorOf(Run(ExportQuestionsCommand, options));
        }
        case Output::ImportedTest: {
            if (!Write(path(u"bank.gift"_s), "::T:: Ferit {=a ~b}\n"))
                return u"the GIFT file cannot be made"_s;
            ImportOptions options;
            options.format = ExchangeFormat::Gift;
            options.in = path(u"bank.gift"_s);
            options.out = target;
            return FileErrorOf(Run(ImportQuestionsCommand, options));
        }
        case Output::ImportedPicture: {
            // The picture of question 1 of bank.xml goes to DATA/bank/q1-a.jpg, the target.
            const QByteArray quiz =
                "<quiz><question type=\"multichoice\"><questiontext format=\"html\"><text>"
                "&lt;img src=\"@@PLUGINFILE@@/a.jpg\"&gt;</text>"
                "<file name=\"a.jpg\" encoding=\"base64\">" +
                SmallJpeg().toBase64() +
                "</file></questiontext><answer fraction=\"100\"><text>x</text></answer>"
                "<answer fraction=\"0\"><text>y</text></answer></question></quiz>";
            if (!Write(path(u"bank.xml"_s), quiz))
                return u"the Moodle file cannot be made"_s;
            ImportOptions options;
            options.format = ExchangeFormat::Moodle;
            options.in = path(u"bank.xml"_s);
            options.out = DataDir() + u"bank.tkt"_s;
            const QString error = FileErrorOf(Run(ImportQuestionsCommand, options));
            return QFileInfo::exists(options.out) ? u"the test file was written"_s : error;
        }
        }
        return QString();
    }

    // Makes a pipe, a socket or a device at file; false to skip (a device needs root).
    static bool MakeKind(const QString &kind, const QString &file)
    {
        if (kind == u"fifo")
            return faults::MakeFifo(file);
        if (kind == u"socket")
            return faults::MakeSocket(file);
        return faults::MakeNullDevice(file);
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        Language = langEnglish;
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        AppDir = m_dir->path() + u'/';
        QVERIFY(QDir().mkpath(DataDir()));
        m_shell = std::make_unique<FakeShell>();
    }
    void cleanup()
    {
        m_shell.reset();
        m_dir.reset();
    }

    void whatIsNoFile_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("kind");
        const std::pair<const char *, Reader> readers[] = {
            {"test file", Reader::TestFile},
            {"question manager", Reader::QuestionManager},
            {"testing window", Reader::TestingWindow},
            {"contents file", Reader::ContentsFile},
            {"picture", Reader::Picture},
            {"GIFT import", Reader::GiftImport},
            {"Moodle import", Reader::MoodleImport},
            {"GIFT export", Reader::GiftExport},
            {"exported picture", Reader::ExportedPicture}};
        for (const auto &[name, reader] : readers) {
            for (const char *kind : {"fifo", "socket", "device"})
                QTest::addRow("%s: %s", name, kind) << reader << QString::fromLatin1(kind);
        }
    }
    // A pipe would hold the reader at its open until a writer came, a device would never end:
    // each reader refuses them at once as a file it cannot open.
    void whatIsNoFile()
    {
        QFETCH(Reader, reader);
        QFETCH(QString, kind);
        const QString file = DataDir() + u"thing"_s;
        if (!MakeKind(kind, file)) {
            QVERIFY(kind == u"device");
            QSKIP("only root can make a device node");
        }

        const QString error = readWith(reader, file);
        if (reader == Reader::TestingWindow) {
            // The testing window tells a file it cannot load by its own message.
            QVERIFY2(error.contains(file), qPrintable(error));
            QVERIFY(NoTestLoaded);
        } else if (reader == Reader::ExportedPicture) {
            // A picture that cannot be read is left out of the export, as a missing one is.
            QVERIFY2(error.contains(u"picture 1 \"thing\" not found: not exported"_s),
                     qPrintable(error));
        } else {
            QVERIFY2(error.contains(u"not a regular file"_s), qPrintable(error));
        }
        QVERIFY(!QFileInfo(file).isFile());
    }

    void exchangeOutputIsNoFile_data()
    {
        QTest::addColumn<Output>("output");
        QTest::addColumn<QString>("kind");
        const std::pair<const char *, Output> outputs[] = {
            {"GIFT export", Output::GiftExport},
            {"Moodle export", Output::MoodleExport},
            {"JSON export", Output::JsonExport},
            {"imported test file", Output::ImportedTest},
            {"imported picture", Output::ImportedPicture}};
        for (const auto &[name, output] : outputs) {
            for (const char *kind : {"fifo", "socket", "device"})
                QTest::addRow("%s: %s", name, kind) << output << QString::fromLatin1(kind);
        }
    }
    // A write through a pipe would hang, a rename over a device would turn it into a file:
    // the import and the export refuse such a target, and it stays what it was.
    void exchangeOutputIsNoFile()
    {
        QFETCH(Output, output);
        QFETCH(QString, kind);
        const QString target =
            output == Output::ImportedPicture ? DataDir() + u"bank/q1-a.jpg"_s : path(u"out"_s);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        if (!MakeKind(kind, target)) {
            QVERIFY(kind == u"device");
            QSKIP("only root can make a device node");
        }
        const QString error = writeWith(output, target);
        QVERIFY2(error.contains(u"not a regular file"_s), qPrintable(error));
        QVERIFY(!QFileInfo(target).isFile());
        QVERIFY(QFileInfo(target).exists());
    }

    void tooManyQuestions_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::newRow("test file") << Reader::TestFile;
        QTest::newRow("question manager") << Reader::QuestionManager;
        QTest::newRow("testing window, chosen") << Reader::TestingWindow;
    }
    // A sparse file of one question more than the limit: refused, naming the limit, before any
    // memory is reserved for it.
    void tooManyQuestions()
    {
        QFETCH(Reader, reader);
        const QString file = path(u"huge.tkt"_s);
        QVERIFY(MakeSparse(file, (MaxTestQuestions + 1) * QuestionRecordSize));
        const qint64 before = PeakMemory();
        const QString error = readWith(reader, file);
        QVERIFY2(error.contains(u"20001 questions, more than the 20000"_s), qPrintable(error));
        QVERIFY(PeakMemory() - before < 64LL << 20);
    }

    // The default test file at the window's creation gets the same limit; the window opens.
    void tooManyQuestionsInTheDefaultTest()
    {
        QVERIFY(MakeSparse(DataDir() + u"qtest.tkt"_s, 8LL << 30));
        const qint64 before = PeakMemory();
        TTesting_Form form;
        QVERIFY(PeakMemory() - before < 64LL << 20);
        QCOMPARE(m_shell->messages.size(), 1);
        QVERIFY2(m_shell->messages[0].text.contains(u"more than the 20000"_s),
                 qPrintable(m_shell->messages[0].text));
        QVERIFY(NoTestLoaded);
    }

    // As many as there may be are read, and written back.
    void questionsUpToTheLimit()
    {
        const QString file = path(u"full.tkt"_s);
        QVERIFY(MakeSparse(file, MaxTestQuestions * QuestionRecordSize + 100));
        daTest test;
        const TTestFileReadResult read = ReadTestFile(file, test);
        QVERIFY2(read.ok, qPrintable(read.errorText));
        QCOMPARE(qint64(test.size()), MaxTestQuestions);
        QVERIFY(WriteTestFile(path(u"copy.tkt"_s), test).ok);

        test.emplace_back();
        const TTestFileWriteResult written = WriteTestFile(path(u"more.tkt"_s), test);
        QVERIFY(!written.ok);
        QVERIFY2(written.errorText.contains(u"more than the 20000"_s),
                 qPrintable(written.errorText));
        QVERIFY(!QFileInfo::exists(path(u"more.tkt"_s)));
    }

    // A contents file over 64 MB is one that cannot be read; at the limit it is read.
    void runawayContentsFile()
    {
        const QString file = DataDir() + u"toc.txt"_s;
        QVERIFY(MakeSparse(file, MaxContentsFileBytes + 1));
        const ContentsReadResult refused = ReadContentsFile(file, langEnglish, DataDir());
        QVERIFY(!refused.ok);
        QVERIFY(refused.topics.empty());
        QVERIFY2(refused.errorText.contains(QString::number(MaxContentsFileBytes)),
                 qPrintable(refused.errorText));

        QFile contents(file);
        QVERIFY(contents.open(QIODevice::WriteOnly | QIODevice::Truncate));
        contents.write("10\tsteel1\tOcel\tSteel\n");
        QVERIFY(contents.resize(MaxContentsFileBytes));
        contents.close();
        const ContentsReadResult read = ReadContentsFile(file, langEnglish, DataDir());
        QVERIFY2(read.ok, qPrintable(read.errorText));
        QCOMPARE(read.topicCount, 1);
    }

    void documentsOutsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("indexName");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain") << u"steel1"_s << true;
        QTest::newRow("subfolder") << u"steels/steel2"_s << true;
        QTest::newRow("backslash subfolder") << u"steels\\steel2"_s << true;
        QTest::newRow("climbing back in") << u"steels/../steel1"_s << true;
        QTest::newRow("link to a folder inside") << u"inlink/steel2"_s << true;
        QTest::newRow("climbing out") << u"../outside/x"_s << false;
        QTest::newRow("backslash climbing out") << u"\\..\\outside\\x"_s << false;
        QTest::newRow("climbing out deeper") << u"steels/../../outside/x"_s << false;
        QTest::newRow("link to a folder outside") << u"outlink/x"_s << false;
        QTest::newRow("page links leading outside") << u"linked"_s << false;
    }
    // Index names may name subfolders, but a document counts only where its path, after links
    // and "..", lies inside the data folder; a panel is never told to show one outside.
    void documentsOutsideTheDataFolder()
    {
        QFETCH(QString, indexName);
        QFETCH(bool, inside);
        const QString data = DataDir();
        const QString outside = path(u"outside/"_s);
        for (const QString &page : {u"steel1ENA0.html"_s, u"steel1ENA1.html"_s,
                                    u"steels/steel2ENA0.html"_s, u"steels/steel2ENA1.html"_s})
            QVERIFY(Write(data + page, "<html></html>"));
        for (const QString &page :
             {u"xEN.html"_s, u"xENA0.html"_s, u"xENA1.html"_s, u"xENA0P.html"_s})
            QVERIFY(Write(outside + page, "<html>secret</html>"));
        QVERIFY(QFile::link(data + u"steels"_s, data + u"inlink"_s));
        QVERIFY(QFile::link(outside, data + u"outlink"_s));
        for (const QString &page : {u"EN.html"_s, u"ENA0.html"_s, u"ENA1.html"_s, u"ENA0P.html"_s})
            QVERIFY(QFile::link(outside + u'x' + page, data + u"linked"_s + page));

        const DocumentDirectory documents(data);
        QCOMPARE(documents.countPages(indexName, langEnglish, dk_A), inside ? 2 : 0);

        const QString mainPage = DocumentPath(AppDir, langEnglish, indexName, dk_info, 0, false);
        const QString description = DocumentPath(AppDir, langEnglish, indexName, dk_A, 0, true);
        if (!inside) {
            QVERIFY(QFileInfo(mainPage).isFile()); // the file is there, but outside
            QVERIFY(!DocumentPresent(mainPage, data));
            QVERIFY(!DocumentPresent(description, data));
            QVERIFY(!DocumentMayBeShown(mainPage, data));
        } else {
            QVERIFY(DocumentPresent(DocumentPath(AppDir, langEnglish, indexName, dk_A, 1, false),
                                    data));
            QVERIFY(DocumentMayBeShown(mainPage, data)); // missing: the view says so itself
        }
    }

    void picturesOutsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::newRow("inside") << u"img/q.jpg"_s << int(TImageLocation::Present);
        QTest::newRow("link inside") << u"img/same.jpg"_s << int(TImageLocation::Present);
        QTest::newRow("through a folder link inside")
            << u"imglink/q.jpg"_s << int(TImageLocation::Present);
        QTest::newRow("climbing out")
            << u"../outside/secret.jpg"_s << int(TImageLocation::NameLeaves);
        QTest::newRow("backslash climbing out")
            << u"img\\..\\..\\outside\\secret.jpg"_s << int(TImageLocation::NameLeaves);
        QTest::newRow("through a folder link outside")
            << u"dirlink/secret.jpg"_s << int(TImageLocation::LinkLeaves);
        QTest::newRow("file link outside")
            << u"img/secret.jpg"_s << int(TImageLocation::LinkLeaves);
        QTest::newRow("missing") << u"img/none.jpg"_s << int(TImageLocation::Missing);
    }
    // A picture name through a link inside data/ (dirlink -> a folder elsewhere) is not read.
    void picturesOutsideTheDataFolder()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        const QString data = DataDir();
        const QString outside = path(u"outside/"_s);
        QVERIFY(Write(data + u"img/q.jpg"_s, SmallJpeg()));
        QVERIFY(Write(outside + u"secret.jpg"_s, SmallJpeg()));
        QVERIFY(QFile::link(data + u"img/q.jpg"_s, data + u"img/same.jpg"_s));
        QVERIFY(QFile::link(data + u"img"_s, data + u"imglink"_s));
        QVERIFY(QFile::link(outside, data + u"dirlink"_s));
        QVERIFY(QFile::link(outside + u"secret.jpg"_s, data + u"img/secret.jpg"_s));

        const TImageLocation location = TImageLocator(data).locate(name);
        QCOMPARE(int(location.status), status);
        QCOMPARE(location.path.isEmpty(), status != TImageLocation::Present);
        if (status == TImageLocation::Present)
            QVERIFY(LoadJpegForSlot(location.path).ok());
    }
};

TAVIK_TEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
