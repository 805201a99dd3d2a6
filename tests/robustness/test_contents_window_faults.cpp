// The main window's contents file gone bad: a folder, a named pipe, a file that cannot be read,
// or no file. The window reports that the contents were not found where there is no file, and
// the system's reason where a file is there but cannot be opened; it does not wait on the pipe,
// keeps trying at every refresh and reads the file once it is good again.

#include "browser/main_unit.h"
#include "fs_faults.h"
#include "test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
enum class Fault { Missing, Folder, NamedPipe, Unreadable, Runaway };
const QByteArray Contents = "10\tsteel1\tOcel\tSteel\n20\tsteel2\tOcel 2\tSteel 2\n";
} // namespace
Q_DECLARE_METATYPE(Fault)

class TestContentsWindowFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TMain_Form> m_form;
    std::unique_ptr<TestRefreshSteps> m_steps;

    QTreeWidget *tree() const { return m_form->findChild<QTreeWidget *>(u"treeView"_s); }
    QString toc() const { return DataDir() + u"toc.txt"_s; }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_shell = std::make_unique<FakeShell>();
        m_form = std::make_unique<TMain_Form>(QStringList{QCoreApplication::applicationFilePath()});
        AppDir = m_dir->path() + u'/';
        Language = langEnglish;
        QVERIFY(QDir().mkpath(DataDir()));
        QVERIFY(WriteBytes(DataDir() + u"title.html"_s, "<html></html>"));
        m_steps = std::make_unique<TestRefreshSteps>();
        m_steps->updateMainWindow = [form = m_form.get()] { form->UpdateMainWindow(); };
        AppReady = true;
    }
    void cleanup()
    {
        m_form.reset();
        m_steps.reset();
        m_shell.reset();
        m_dir.reset();
    }

    void contentsFileGoesBad_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("readFirst"); // a good file was read before it went bad
        // The system's reason, after the file's name, on the terminal; empty: nothing there.
        QTest::addColumn<QString>("reason");
        const QString notRegular = u"not a regular file"_s;
        const QString tooLarge = u"67108865 bytes, more than the 67108864 bytes"_s;
        const QString denied = u"Permission denied"_s;
        QTest::newRow("missing at start") << Fault::Missing << false << QString();
        QTest::newRow("folder at start") << Fault::Folder << false << QString();
        QTest::newRow("named pipe at start") << Fault::NamedPipe << false << notRegular;
        QTest::newRow("unreadable at start") << Fault::Unreadable << false << denied;
        QTest::newRow("folder on reload") << Fault::Folder << true << QString();
        QTest::newRow("named pipe on reload") << Fault::NamedPipe << true << notRegular;
        QTest::newRow("unreadable on reload") << Fault::Unreadable << true << denied;
        // Sparse: larger than any contents file may be, and refused at its open.
        QTest::newRow("over 64 MB at start") << Fault::Runaway << false << tooLarge;
        QTest::newRow("over 64 MB on reload") << Fault::Runaway << true << tooLarge;
    }
    void contentsFileGoesBad()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, readFirst);
        QFETCH(QString, reason);
        if (readFirst) {
            QVERIFY(WriteBytes(toc(), Contents));
            m_form->RefreshAll();
            QVERIFY(m_shell->messages.isEmpty());
            QCOMPARE(tree()->topLevelItemCount(), 1);
            ReloadContents = true; // as the maintenance window asks for another reading
        }

        std::optional<faults::PermissionChecks> checks;
        switch (fault) {
        case Fault::Missing:
            QFile::remove(toc());
            break;
        case Fault::Folder:
            QFile::remove(toc());
            QVERIFY(QDir().mkpath(toc()));
            break;
        case Fault::NamedPipe:
            QFile::remove(toc());
            QVERIFY(faults::MakeFifo(toc()));
            break;
        case Fault::Runaway: {
            QVERIFY(WriteBytes(toc(), Contents));
            QFile file(toc());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize((64LL << 20) + 1));
            break;
        }
        case Fault::Unreadable:
            QVERIFY(WriteBytes(toc(), Contents));
            QVERIFY(faults::SetMode(toc(), 0));
            checks.emplace();
            if (!checks->active())
                QSKIP("root's permission overrides cannot be dropped here");
            break;
        }

        if (!reason.isEmpty()) {
            const QRegularExpression why(
                u"^"_s + QRegularExpression::escape(QDir::toNativeSeparators(toc())) + u": .*"_s +
                QRegularExpression::escape(reason));
            for (int i = 0; i < 2; ++i)
                QTest::ignoreMessage(QtWarningMsg, why);
        }
        // A reader waiting on the pipe would block here for good; the test's time-out tells.
        m_form->RefreshAll();
        m_form->RefreshAll();
        checks.reset();

        // Whatever the cause, the user is told in the interface language.
        QCOMPARE(m_shell->messages.size(), 2);
        for (const MessageRequest &message : std::as_const(m_shell->messages)) {
            QCOMPARE(message.type, MsgType::Error);
            QCOMPARE(message.buttons, mbOK);
            QCOMPARE(message.text, u"Table of contents (toc.txt) has not been found."_s);
        }
        QVERIFY(ReloadContents);
        // A file that was there but could not be opened leaves no topic of the earlier reading;
        // one that is not there leaves the tree as it was.
        const int expected = readFirst && reason.isEmpty() ? 1 : 0;
        QCOMPARE(tree()->topLevelItemCount(), expected);

        // Good again: the next refresh reads it.
        if (fault == Fault::Folder)
            QVERIFY(QDir(toc()).removeRecursively());
        else
            QFile::remove(toc());
        QVERIFY(WriteBytes(toc(), Contents));
        m_form->RefreshAll();
        QCOMPARE(m_shell->messages.size(), 2);
        QVERIFY(!ReloadContents);
        QCOMPARE(tree()->topLevelItemCount(), 1);
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 1);
    }
};

TAVIK_TEST_MAIN(TestContentsWindowFaults)
#include "test_contents_window_faults.moc"
