// A test saved where it cannot be: into a read-only folder, over a file that cannot be
// replaced, onto a full file system, onto a pipe, a device or a socket. Each time the failure is
// reported, what was there stays as it was, nothing is left beside it, and the question manager
// still holds every question as edited, so that saving elsewhere then writes them all. Where
// only the folder forbids new files, an existing file is written over in place; and a saved
// file keeps its permissions.

#include "editor/limited_fields.h"
#include "editor/qm_unit.h"
#include "fs_faults.h"
#include "test_support.h"
#include "testfile/test_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

enum class Fault {
    ReadOnlyFolder, // a read-only bind mount of the folder
    ReadOnlyFile,   // a read-only bind mount of the file itself: it cannot be replaced
    ProtectedFile,  // another owner's file in a sticky folder: it cannot be replaced
    FullFileSystem, // a tmpfs of 64 KiB, or a file size limit where none can be mounted
};

TQuestionRecord question(const QString &name, int correct)
{
    TQuestionValues values;
    values.TextCZ = u"otázka "_s + name;
    values.TextEN = u"question "_s + name;
    for (int i = 0; i < QuestionSlots; ++i) {
        values.AnswersCZ[size_t(i)] = u"odpověď "_s + QString::number(i + 1);
        values.AnswersEN[size_t(i)] = u"answer "_s + QString::number(i + 1);
        values.Correct[size_t(i)] = i == correct;
    }
    values.Images[0] = name + u".jpg"_s;
    TQuestionRecord record{};
    if (!BuildQuestionRecord(values, record))
        qFatal("test question not encodable");
    return record;
}

QByteArray bytesOf(const daTest &test)
{
    QByteArray bytes;
    for (const TQuestionRecord &record : test)
        bytes += QuestionRecordBytes(record).toByteArray();
    return bytes;
}

constexpr unsigned Nobody = 65534;

} // namespace
Q_DECLARE_METATYPE(Fault)

class TestSaveFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TQM_Form> m_form;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    void click(const QString &name) const
    {
        auto *button = m_form->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
    LimitedMemo *memo1() const { return m_form->findChild<LimitedMemo *>(u"Memo1"_s); }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        Language = langEnglish;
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

    void failedSave_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("read-only folder") << Fault::ReadOnlyFolder;
        QTest::newRow("read-only file") << Fault::ReadOnlyFile;
        QTest::newRow("another owner's file in a sticky folder") << Fault::ProtectedFile;
        QTest::newRow("full file system") << Fault::FullFileSystem;
    }
    void failedSave()
    {
        QFETCH(Fault, fault);
        const QString store = path(u"store"_s);
        const QString old = store + u"/old.tkt"_s;
        QVERIFY(QDir().mkpath(store));
        const daTest two{question(u"a"_s, 0), question(u"b"_s, 1)};

        QString whyNot;
        bool mounted = false;
        std::optional<faults::FileSizeLimit> sizeLimit;
        if (fault == Fault::FullFileSystem) {
            // Room for the old file (eight pages of 4 KiB), not for the new one beside it.
            mounted = faults::MountTinyFileSystem(store, 64 * 1024, &whyNot);
            if (!mounted)
                qInfo("no tmpfs here (%s): a file size limit stands in", qPrintable(whyNot));
        }
        QVERIFY(WriteBytes(old, bytesOf(two)));
        const QByteArray before = ReadBytes(old);

        // Open it, add three questions and type into the last one.
        m_shell->openAnswers << old;
        click(u"BB_open_file"_s);
        QVERIFY(m_shell->messages.isEmpty());
        for (int i = 0; i < 3; ++i)
            click(u"BB_q_add"_s);
        memo1()->setStoredText(u"nová otázka"_s);

        std::optional<faults::PermissionChecks> checks;
        switch (fault) {
        case Fault::ReadOnlyFolder:
            mounted = faults::BindReadOnly(store, &whyNot);
            if (!mounted)
                QSKIP(qPrintable(u"no read-only bind mount here: "_s + whyNot));
            break;
        case Fault::ReadOnlyFile:
            mounted = faults::BindReadOnly(old, &whyNot);
            if (!mounted)
                QSKIP(qPrintable(u"no read-only bind mount here: "_s + whyNot));
            break;
        case Fault::ProtectedFile:
            if (geteuid() != 0)
                QSKIP("only root can give the file and its folder to another owner");
            QVERIFY(faults::SetOwner(store, Nobody, Nobody));
            QVERIFY(faults::SetMode(store, 01777));
            QVERIFY(faults::SetOwner(old, Nobody, Nobody));
            checks.emplace();
            if (!checks->active())
                QSKIP("root's permission overrides cannot be dropped here");
            break;
        case Fault::FullFileSystem:
            if (!mounted)
                sizeLimit.emplace(before.size() + 100);
            break;
        }

        m_shell->saveAnswers << old;
        click(u"BB_save_file"_s);

        sizeLimit.reset();
        checks.reset();
        if (mounted && fault != Fault::FullFileSystem)
            QVERIFY(faults::Unmount(fault == Fault::ReadOnlyFile ? old : store));

        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Error);
        QVERIFY2(m_shell->messages[0].text.startsWith(QDir::toNativeSeparators(old) + u": "_s),
                 qPrintable(m_shell->messages[0].text));
        QCOMPARE(ReadBytes(old), before);
        QCOMPARE(QDir(store).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.tkt"_s});

        // Every question as edited, the one on screen included.
        QCOMPARE(EditorQuestions.size(), size_t(5));
        QCOMPARE(bytesOf(daTest(EditorQuestions.begin(), EditorQuestions.begin() + 2)), before);
        QCOMPARE(QuestionValuesFromRecord(EditorQuestions[4]).TextCZ, u"nová otázka"_s);
        QCOMPARE(EditorIndex, 4);
        QCOMPARE(memo1()->storedText(), u"nová otázka"_s);

        // Saved elsewhere, all five arrive.
        const QString elsewhere = path(u"elsewhere.tkt"_s);
        m_shell->saveAnswers << elsewhere;
        click(u"BB_save_file"_s);
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(ReadBytes(elsewhere), bytesOf(EditorQuestions));
        QCOMPARE(ReadBytes(elsewhere).size(), 5 * QuestionRecordSize);

        if (fault == Fault::FullFileSystem && mounted)
            QVERIFY(faults::Unmount(store));
        if (fault == Fault::ProtectedFile) {
            QVERIFY(faults::SetOwner(store, geteuid(), getegid()));
            QVERIFY(faults::SetMode(store, 0755));
        }
        QVERIFY(faults::SetMode(store, 0755));
    }

    void saveOverAnExistingFile_data()
    {
        QTest::addColumn<QString>("folder"); // what keeps new files out of it
        QTest::newRow("ordinary folder") << u""_s;
        QTest::newRow("folder without write permission") << u"mode 0555"_s;
        QTest::newRow("immutable folder") << u"immutable"_s;
    }
    // The old file is replaced, keeping its permissions; where the folder forbids the temporary
    // file, it is written over in place instead of the save failing.
    void saveOverAnExistingFile()
    {
        QFETCH(QString, folder);
        const QString store = path(u"store"_s);
        const QString old = store + u"/old.tkt"_s;
        QVERIFY(QDir().mkpath(store));
        QVERIFY(WriteBytes(old, bytesOf({question(u"a"_s, 0), question(u"b"_s, 1)})));
        QVERIFY(faults::SetMode(old, 0640));
        m_shell->openAnswers << old;
        click(u"BB_open_file"_s);
        click(u"BB_q_add"_s);
        memo1()->setStoredText(u"třetí"_s);

        std::optional<faults::PermissionChecks> checks;
        bool immutable = false;
        if (folder == u"mode 0555") {
            QVERIFY(faults::SetMode(store, 0555));
            checks.emplace();
            if (!checks->active())
                QSKIP("root's permission overrides cannot be dropped here");
        } else if (folder == u"immutable") {
            immutable = faults::SetImmutable(store, true);
            if (!immutable)
                QSKIP("the immutable attribute cannot be set here (root on a file system that "
                      "has it)");
        }
        m_shell->saveAnswers << old;
        click(u"BB_save_file"_s);
        checks.reset();
        const QStringList left = QDir(store).entryList(QDir::Files | QDir::Hidden);
        if (immutable)
            QVERIFY(faults::SetImmutable(store, false));
        QVERIFY(faults::SetMode(store, 0755));

        QVERIFY2(m_shell->messages.isEmpty(), qPrintable(m_shell->messages.value(0).text));
        QCOMPARE(ReadBytes(old), bytesOf(EditorQuestions));
        QCOMPARE(ReadBytes(old).size(), 3 * QuestionRecordSize);
        QCOMPARE(QFileInfo(old).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ReadGroup);
        QCOMPARE(left, QStringList{u"old.tkt"_s});
    }

    void saveOntoWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << u"fifo"_s;
        QTest::newRow("socket") << u"socket"_s;
        QTest::newRow("device") << u"device"_s;
        QTest::newRow("folder") << u"folder"_s;
    }
    // A rename over it would turn it into a plain file: the save is refused and says why.
    void saveOntoWhatIsNoFile()
    {
        QFETCH(QString, kind);
        const QString target = path(u"target.tkt"_s);
        if (kind == u"fifo")
            QVERIFY(faults::MakeFifo(target));
        else if (kind == u"socket")
            QVERIFY(faults::MakeSocket(target));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(target));
        else if (!faults::MakeNullDevice(target))
            QSKIP("only root can make a device node");
        const QFileInfo before(target);

        m_shell->saveAnswers << target;
        click(u"BB_save_file"_s);
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Error);
        const QString text = m_shell->messages[0].text;
        QVERIFY2(text.startsWith(QDir::toNativeSeparators(target) + u": "_s), qPrintable(text));
        QVERIFY2(text.contains(kind == u"folder" ? u"folder"_s : u"not a regular file"_s),
                 qPrintable(text));
        const QFileInfo after(target);
        QVERIFY(!after.isFile());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(
            QDir(path(QString()))
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{u"target.tkt"_s});

        // WriteTestFile itself refuses it the same way.
        const TTestFileWriteResult written = WriteTestFile(target, EditorQuestions);
        QVERIFY(!written.ok);
        QCOMPARE(written.errorText, text);
    }

    // WriteTestFile itself on a full file system: false with the system's error, the old file
    // whole, no temporary file left.
    void writeTestFileOnFullFileSystem()
    {
        const QString store = path(u"tiny"_s);
        QVERIFY(QDir().mkpath(store));
        QString whyNot;
        if (!faults::MountTinyFileSystem(store, 32 * 1024, &whyNot))
            QSKIP(qPrintable(u"no tmpfs here: "_s + whyNot));
        const QString file = store + u"/test.tkt"_s;
        const daTest one{question(u"x"_s, 2)};
        const TTestFileWriteResult first = WriteTestFile(file, one);
        QVERIFY(first.ok);
        const daTest many(4, question(u"y"_s, 3));
        const TTestFileWriteResult second = WriteTestFile(file, many);
        const QByteArray after = ReadBytes(file);
        const QStringList left = QDir(store).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(faults::Unmount(store));

        QVERIFY(!second.ok);
        QVERIFY2(second.errorText.startsWith(file + u": "_s), qPrintable(second.errorText));
        QCOMPARE(after, bytesOf(one));
        QCOMPARE(left, QStringList{u"test.tkt"_s});
    }
};

TAVIK_TEST_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
