/*
 * Checks how the program's start arguments select master mode, how the application folder is cut
 * from the program path, and that a full refresh is held back until the application is ready. The
 * first two are plain functions fed from data tables. The refresh test works on the globals
 * AppReady and Language, with recording lambdas in place of the real steps, so init() resets the
 * shared state before each run.
 */
#include "core/refresh.h"
#include "test_support.h"

class TestState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void maintenanceWord_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("masterMode");
        const QString program = QStringLiteral("/opt/tavik/tavik");
        QTest::newRow("no argument") << QStringList{program} << false;
        QTest::newRow("the word") << QStringList{program, MaintenanceWord()} << true;
        // Just the first argument after the program path decides; what follows the word is
        // ignored.
        QTest::newRow("word then more")
            << QStringList{program, MaintenanceWord(), QStringLiteral("x")} << true;
        // This row and the next need a configured word that begins with a lower-case letter, or
        // the changed spelling would equal the word itself.
        QTest::newRow("other case") << QStringList{program, MaintenanceWord().toUpper()} << false;
        QTest::newRow("capitalised")
            << QStringList{program, MaintenanceWord().left(1).toUpper() + MaintenanceWord().mid(1)}
            << false;
        QTest::newRow("trailing blank") << QStringList{program, MaintenanceWord() + u' '} << false;
        QTest::newRow("leading blank") << QStringList{program, u' ' + MaintenanceWord()} << false;
        QTest::newRow("prefix only") << QStringList{program, MaintenanceWord().chopped(1)} << false;
        QTest::newRow("second argument only")
            << QStringList{program, QStringLiteral("x"), MaintenanceWord()} << false;
        QTest::newRow("empty argument") << QStringList{program, QString()} << false;
    }
    void maintenanceWord()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, masterMode);
        QCOMPARE(MasterModeFromArguments(arguments), masterMode);
    }

    // The word the build was configured with is the one the program compares.
    void configuredWord()
    {
        QCOMPARE(MaintenanceWord(), QStringLiteral(TAVIK_CONFIGURED_MAINTENANCE_WORD));
    }

    void appDir_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("appDir");
        QTest::newRow("nested") << QStringLiteral("/opt/tavik/tavik")
                                << QStringLiteral("/opt/tavik/");
        // The folder keeps its trailing slash, so the root comes out as "/" and not as an empty
        // text.
        QTest::newRow("root") << QStringLiteral("/tavik") << QStringLiteral("/");
    }
    void appDir()
    {
        QFETCH(QString, program);
        QFETCH(QString, appDir);
        QCOMPARE(AppDirFromProgramPath(program), appDir);
    }

    void refreshAllWaitsForAppReady()
    {
        QStringList calls;
        // Declared after calls and so destroyed before it, as the lambdas hold the list by
        // reference.
        TestRefreshSteps steps;
        steps.updateMainWindow = [&] { calls << QStringLiteral("main"); };
        steps.refreshNodeInfo = [&] { calls << QStringLiteral("node"); };
        steps.applyLanguage = [&](quint8 l) { calls << QStringLiteral("lang%1").arg(l); };
        RefreshAll();
        // A call made too early runs no step.
        QVERIFY(calls.isEmpty());
        AppReady = true;
        Language = langCzech;
        RefreshAll();
        // Exactly one run in this order: the early call was dropped, not queued, and langCzech
        // arrives as 0.
        QCOMPARE(calls, (QStringList{QStringLiteral("main"), QStringLiteral("node"),
                                     QStringLiteral("lang0")}));
    }
};

TAVIK_TEST_MAIN(TestState)
#include "test_state.moc"
