// Files a user or another file names, made hostile: a pipe, a socket or a device where a file
// should be, a test file of more questions than a test may have, a contents file of runaway
// size, and index and picture names that lead out of the data folder, by "..", by a backslash
// form or through a link. Every reader ends with a clear refusal at once, reserves nothing for
// what it refuses, and shows nothing from outside the data folder.

#include "contents/contents.h"
#include "contents/document_path.h"
#include "editor/qm_unit.h"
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

enum class Reader { TestFile, QuestionManager, TestingWindow, ContentsFile, Picture };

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

} // namespace
Q_DECLARE_METATYPE(Reader)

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
        }
        return QString();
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
            {"picture", Reader::Picture}};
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
        if (kind == u"fifo")
            QVERIFY(faults::MakeFifo(file));
        else if (kind == u"socket")
            QVERIFY(faults::MakeSocket(file));
        else if (!faults::MakeNullDevice(file))
            QSKIP("only root can make a device node");

        const QString error = readWith(reader, file);
        if (reader == Reader::TestingWindow) {
            // The testing window tells a file it cannot load by its own message.
            QVERIFY2(error.contains(file), qPrintable(error));
            QVERIFY(NoTestLoaded);
        } else {
            QVERIFY2(error.contains(u"not a regular file"_s), qPrintable(error));
        }
        QVERIFY(!QFileInfo(file).isFile());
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

        const TImageLocation location = LocateImage(name, data);
        QCOMPARE(int(location.status), status);
        QCOMPARE(ResolveImagePath(name, data).isEmpty(), status != TImageLocation::Present);
        if (status == TImageLocation::Present)
            QVERIFY(LoadJpegForSlot(location.path).ok());
    }
};

TAVIK_TEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
