// The real open dialog, as the windows ask for it: what it lists under each filter, and that
// nothing can be deleted or renamed from it.

#include "corewidgets/real_shell.h"
#include "test_support.h"

#include <QFile>
#include <QFileDialog>
#include <QListView>

using namespace Qt::StringLiterals;

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void openDialog_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("listed");
        const QString contents = u"all files|*|text file|*.txt"_s;
        // On Linux many names have no dot: "all files" must list them too.
        QTest::newRow("all files")
            << contents << 0 << QStringList{u"a.tkt"_s, u"notes.md"_s, u"toc.txt"_s, u"toc2"_s};
        QTest::newRow("text files") << contents << 1 << QStringList{u"toc.txt"_s};
        QTest::newRow("tests") << u"test|*.tkt"_s << 0 << QStringList{u"a.tkt"_s};
    }
    void openDialog()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        for (const QString &name : {u"toc2"_s, u"toc.txt"_s, u"notes.md"_s, u"a.tkt"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        bool readOnly = false;
        QStringList shown;
        WhenModalOpens([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            auto *view = modal->findChild<QListView *>(u"listView"_s);
            if (!dialog || !view) {
                modal->close();
                return;
            }
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            // The folder is listed in the background.
            (void)QTest::qWaitFor([&] { return ListedNames(view) == listed; },
                                  3000); // judged below
            shown = ListedNames(view);
            dialog->reject();
        });
        FileDialogRequest request;
        request.directory = dir.path();
        request.filter = filter;
        request.filterIndex = index;
        RealShell shell;
        QCOMPARE(shell.getOpenFileName(request), QString());
        QCOMPARE(shown, listed);
        QVERIFY(readOnly);
    }
};

TAVIK_TEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
