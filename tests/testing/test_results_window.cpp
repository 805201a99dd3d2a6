// The results window: the table and the chart of a record written by hand (both layouts,
// names that a spreadsheet would take for formulas), an empty and an unreadable record, the
// two languages, and the folder button.

#include "corewidgets/preferences_unit.h"
#include "test_support.h"
#include "testing/results_unit.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray OldHeader = "date,test file,questions,length (min),time used (s),correct,"
                             "total correct,wrong,score,language\r\n";

QByteArray Line(const QByteArray &when, const QByteArray &file, int score,
                const QByteArray &student = QByteArray())
{
    return when + ',' + file + ",20,10,433,12,15,5," + QByteArray::number(score) + ",cz" +
           (student.isNull() ? QByteArray() : ',' + student) + "\r\n";
}

QStringList Column(QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QStringList Headers(QTableWidget *table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}

} // namespace

class TestResultsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        QVERIFY(m_dir.isValid());
        m_shell = std::make_unique<FakeShell>();
        Language = langEnglish;
    }
    void cleanup() { m_shell.reset(); }

    void tableAndChartOfARecord()
    {
        // An older record carried on with lines of the new layout, out of time order.
        const QString path = m_dir.filePath(u"results.csv"_s);
        QVERIFY(WriteBytes(path, OldHeader + Line("2026-11-02T09:00:00+01:00", "qtest.tkt", 4) +
                                     Line("2026-11-20T10:00:00+01:00", "'=1+1.tkt", -3, "Eva") +
                                     Line("2026-11-10T08:30:00+01:00", "qtest.tkt", 9, "") +
                                     "not a result\r\n"));
        TResults_Form form;
        form.setResultsFile(path);
        form.RefreshResults();
        auto *table = form.findChild<QTableWidget *>(u"TW_Results"_s);
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        // The latest first; a name neutralised in the file shows as it was given.
        QCOMPARE(Column(table, 1), (QStringList{u"=1+1.tkt"_s, u"qtest.tkt"_s, u"qtest.tkt"_s}));
        QCOMPARE(Column(table, 2), (QStringList{u"-3"_s, u"9"_s, u"4"_s}));
        QCOMPARE(Column(table, 3), (QStringList{u"Eva"_s, QString(), QString()}));
        const QLocale locale;
        QCOMPARE(
            table->item(2, 0)->text(),
            locale.toString(
                QDateTime::fromString(u"2026-11-02T09:00:00+01:00"_s, Qt::ISODate).toLocalTime(),
                QLocale::ShortFormat));
        QCOMPARE(Headers(table), (QStringList{u"Date"_s, u"Test"_s, u"Score"_s, u"Name"_s}));

        // A line per test file, in the order of its first test, its points in time order.
        auto *chart = form.findChild<TScoreChart *>(u"Chart"_s);
        QVERIFY(chart);
        QCOMPARE(chart->testFiles(), (QStringList{u"qtest.tkt"_s, u"=1+1.tkt"_s}));
        const auto points = chart->points(u"qtest.tkt"_s);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.at(0).second, 4);
        QCOMPARE(points.at(1).second, 9);
        QVERIFY(points.at(0).first < points.at(1).first);
        // Painted without a fault, at a size a window gives it and at its smallest.
        chart->resize(600, 300);
        QVERIFY(!chart->grab().isNull());
        chart->resize(chart->minimumSize());
        QVERIFY(!chart->grab().isNull());
    }

    void recordsThatShowNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason"); // in the source line, empty for none
        QTest::newRow("no record yet") << u"missing"_s << QString();
        QTest::newRow("only the header") << u"header"_s << QString();
        QTest::newRow("a folder in its place") << u"folder"_s << u"not a file"_s;
    }
    void recordsThatShowNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(what + u"/results.csv"_s);
        if (what == u"header")
            QVERIFY(WriteBytes(path, OldHeader));
        else if (what == u"folder")
            QVERIFY(QDir().mkpath(path));
        TResults_Form form;
        form.setResultsFile(path);
        form.RefreshResults();
        QCOMPARE(form.findChild<QTableWidget *>(u"TW_Results"_s)->rowCount(), 0);
        QCOMPARE(form.findChild<QTableWidget *>(u"TW_Results"_s)->columnCount(), 3);
        QVERIFY(form.findChild<TScoreChart *>(u"Chart"_s)->testFiles().isEmpty());
        const QString source = form.findChild<QLabel *>(u"LResults_Source"_s)->text();
        QVERIFY2(source.startsWith(u"Record: "_s + QDir::toNativeSeparators(path)),
                 qPrintable(source));
        if (reason.isEmpty())
            QVERIFY(!source.contains(u'\n'));
        else
            QVERIFY2(source.contains(reason, Qt::CaseInsensitive), qPrintable(source));
    }

    void bothLanguages()
    {
        const QString path = m_dir.filePath(u"one.csv"_s);
        QVERIFY(WriteBytes(path, OldHeader + Line("2026-11-02T09:00:00+01:00", "qtest.tkt", 4)));
        TResults_Form form;
        form.setResultsFile(path);
        TOptions_Form options;
        for (const quint8 language : {langCzech, langEnglish}) {
            Language = language;
            options.ApplyLanguage(language);
            form.RefreshResults();
            const bool czech = language == langCzech;
            QCOMPARE(form.windowTitle(), czech ? u"Výsledky testů"_s : u"Test results"_s);
            QCOMPARE(Headers(form.findChild<QTableWidget *>(u"TW_Results"_s)),
                     czech ? (QStringList{u"Datum"_s, u"Test"_s, u"Body"_s})
                           : (QStringList{u"Date"_s, u"Test"_s, u"Score"_s}));
            QCOMPARE(form.findChild<QPushButton *>(u"BB_Results_Folder"_s)->text(),
                     czech ? u"Otevřít &složku"_s : u"Open the &folder"_s);
        }
    }

    // The folder of the record, made when it is not there yet, for the file manager; when
    // nothing can open it, a message says where it is, in the interface language.
    void folderButton_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text"); // %1: the path
        QTest::newRow("opened") << true << int(langEnglish) << QString();
        QTest::newRow("nothing to open it, czech")
            << false << int(langCzech)
            << u"Složku s výsledky testů se nepodařilo otevřít. Najdete ji zde: %1"_s;
        QTest::newRow("nothing to open it, english")
            << false << int(langEnglish)
            << u"The folder with the test results could not be opened. You will find it here: %1"_s;
    }
    void folderButton()
    {
        QFETCH(bool, opens);
        QFETCH(int, language);
        QFETCH(QString, text);
        Language = quint8(language);
        const QString folder = m_dir.filePath(u"records/tavik"_s);
        QDir(folder).removeRecursively();
        TResults_Form form;
        form.setResultsFile(folder + u"/results.csv"_s);
        m_shell->openUrlAnswer = opens;
        form.findChild<QPushButton *>(u"BB_Results_Folder"_s)->click();
        QCOMPARE(m_shell->openedUrls, QList<QUrl>{QUrl::fromLocalFile(folder)});
        QVERIFY(QFileInfo(folder).isDir());
        if (opens) {
            QVERIFY(m_shell->messages.isEmpty());
        } else {
            QCOMPARE(m_shell->messages.size(), 1);
            QCOMPARE(m_shell->messages.first().text, text.arg(QDir::toNativeSeparators(folder)));
            QCOMPARE(m_shell->messages.first().type, MsgType::Information);
        }
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeShell> m_shell;
};

TAVIK_TEST_MAIN(TestResultsWindow)
#include "test_results_window.moc"
