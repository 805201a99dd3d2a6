// The maintenance word is read from the command line as the system passed it, before the
// application object takes its own options out.

#include "app/program.h"
#include "core/support_unit.h"

#include <QApplication>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

class TestArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maintenanceWordAsGiven_data()
    {
        QTest::addColumn<QStringList>("commandLine");
        QTest::addColumn<bool>("masterMode");
        const QString word = MaintenanceWord();
        QTest::newRow("word first") << QStringList{word} << true;
        QTest::newRow("word first, Qt option after") << QStringList{word, u"-reverse"_s} << true;
        QTest::newRow("Qt option first") << QStringList{u"-reverse"_s, word} << false;
        QTest::newRow("Qt option with value first")
            << QStringList{u"-style"_s, u"fusion"_s, word} << false;
        QTest::newRow("no argument") << QStringList{} << false;
    }
    void maintenanceWordAsGiven()
    {
        QFETCH(QStringList, commandLine);
        QFETCH(bool, masterMode);

        std::vector<QByteArray> storage{QByteArrayLiteral("tavik")};
        for (const QString &argument : commandLine)
            storage.push_back(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int argc = int(storage.size());

        // The order of main(): the arguments first, then the application object.
        const QStringList given = ArgumentsAsGiven(argc, argv.data());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv.data());
        QCOMPARE(given.mid(1), commandLine);
        QCOMPARE(MasterModeFromArguments(given), masterMode);
    }
};

QTEST_APPLESS_MAIN(TestArguments)
#include "test_arguments.moc"
