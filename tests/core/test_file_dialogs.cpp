// The real open dialog, as the windows ask for it: what it lists under each filter, that
// nothing can be deleted or renamed from it, and that it speaks the interface language.

#include "corewidgets/real_shell.h"
#include "test_support.h"

#include "core/qt_translations.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListView>
#include <QPushButton>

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

    // Qt's own texts of the dialogs follow the interface language, there and back.
    void dialogSpeaksTheInterfaceLanguage_data()
    {
        QTest::addColumn<QList<int>>("languages"); // applied in turn
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("lookIn");
        const QStringList czechOpen{u"&Otevřít"_s, u"Zrušit"_s};
        const QStringList englishOpen{u"&Open"_s, u"Cancel"_s};
        QTest::newRow("czech open")
            << QList<int>{langCzech} << false << czechOpen << u"Hledat v:"_s;
        QTest::newRow("czech save") << QList<int>{langCzech} << true
                                    << QStringList{u"&Uložit"_s, u"Zrušit"_s} << u"Hledat v:"_s;
        QTest::newRow("english") << QList<int>{langEnglish} << false << englishOpen
                                 << u"Look in:"_s;
        QTest::newRow("czech, then english")
            << QList<int>{langCzech, langEnglish} << false << englishOpen << u"Look in:"_s;
        QTest::newRow("english, then czech")
            << QList<int>{langEnglish, langCzech} << false << czechOpen << u"Hledat v:"_s;
        QTest::newRow("czech twice")
            << QList<int>{langCzech, langCzech} << false << czechOpen << u"Hledat v:"_s;
        QTest::newRow("no such language")
            << QList<int>{langCzech, 7} << false << czechOpen << u"Hledat v:"_s;
    }
    void dialogSpeaksTheInterfaceLanguage()
    {
        QFETCH(QList<int>, languages);
        QFETCH(bool, save);
        QFETCH(QStringList, buttons);
        QFETCH(QString, lookIn);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QVERIFY2(QFile::exists(folder + u"/qtbase_cs.qm"_s),
                 "Qt's Czech translations are missing (scripts/install-deps installs them)");
        QtTranslations translations;
        for (const int language : languages)
            translations.apply(quint8(language));

        QStringList shownButtons;
        QString shownLookIn;
        WhenModalOpens([&](QWidget *modal) {
            for (const auto *button : modal->findChildren<QPushButton *>()) {
                if (button->isVisible())
                    shownButtons << button->text();
            }
            if (const auto *label = modal->findChild<QLabel *>(u"lookInLabel"_s))
                shownLookIn = label->text();
            modal->close();
        });
        QTemporaryDir dir;
        FileDialogRequest request;
        request.directory = dir.path();
        RealShell shell;
        if (save)
            QCOMPARE(shell.getSaveFileName(request), QString());
        else
            QCOMPARE(shell.getOpenFileName(request), QString());
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(shownLookIn, lookIn);
    }
};

TAVIK_TEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
