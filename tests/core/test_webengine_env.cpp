// The environment the web engine starts in: the switches that keep pages off the network, and
// a quiet terminal unless a developer asks for the engine's diagnostics.

#include "corewidgets/webengine_env.h"
#include "test_support.h"

#include <QLoggingCategory>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWebEngineEnv final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("TAVIK_DEBUG");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        QLoggingCategory::setFilterRules(QString());
    }

    void diagnosticsOffTheTerminal_data()
    {
        QTest::addColumn<QByteArray>("debug");     // TAVIK_DEBUG
        QTest::addColumn<QByteArray>("userFlags"); // QTWEBENGINE_CHROMIUM_FLAGS before
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QByteArray>("logLevel"); // the one --log-level the flags end with
        QTest::newRow("a user's start")
            << QByteArray() << QByteArray() << true << QByteArray("--log-level=3");
        QTest::newRow("TAVIK_DEBUG=1") << QByteArray("1") << QByteArray() << false << QByteArray();
        QTest::newRow("TAVIK_DEBUG=0")
            << QByteArray("0") << QByteArray() << true << QByteArray("--log-level=3");
        QTest::newRow("the user's own level")
            << QByteArray() << QByteArray("--log-level=0") << true << QByteArray("--log-level=0");
    }
    void diagnosticsOffTheTerminal()
    {
        QFETCH(QByteArray, debug);
        QFETCH(QByteArray, userFlags);
        QFETCH(bool, quiet);
        QFETCH(QByteArray, logLevel);
        if (!debug.isEmpty())
            qputenv("TAVIK_DEBUG", debug);
        if (!userFlags.isEmpty())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", userFlags);
        QLoggingCategory::setFilterRules(QString());

        PrepareWebEngineEnvironment();

        const QLoggingCategory context("qt.webenginecontext", QtInfoMsg);
        QCOMPARE(context.isInfoEnabled(), !quiet);
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        QVERIFY2(flags.startsWith(userFlags), flags.constData());
        QVERIFY2(flags.contains("--host-resolver-rules"), flags.constData());
        QCOMPARE(flags.count("--log-level"), logLevel.isEmpty() ? 0 : 1);
        if (!logLevel.isEmpty())
            QVERIFY2(flags.contains(logLevel), flags.constData());

        // Asked again (the tests' own start and the program's), nothing is added twice.
        PrepareWebEngineEnvironment();
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
    }
};

TAVIK_TEST_MAIN(TestWebEngineEnv)
#include "test_webengine_env.moc"
