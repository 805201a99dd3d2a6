// The record of results: the CSV line, reading it back, appending to the file (also from two
// programs at once and where it cannot be written), and the summary per test file.

#include "fs_faults.h"
#include "test_support.h"
#include "testinglogic/results_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

TResultRecord sampleRecord()
{
    TResultRecord record;
    record.when = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, 3600);
    record.testFile = u"qtest.tkt"_s;
    record.questions = 20;
    record.lengthMinutes = 10;
    record.secondsUsed = 433;
    record.correct = 12;
    record.totalCorrect = 15;
    record.wrong = 5;
    record.score = 7;
    record.language = langEnglish;
    return record;
}

} // namespace

class TestResultsRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void csvLine_data()
    {
        QTest::addColumn<QString>("testFile");
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<int>("score");
        QTest::addColumn<quint8>("language");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << u"qtest.tkt"_s << 3600 << 7 << langEnglish << QString()
                               << QByteArray("2024-03-05T14:07:09+01:00,qtest.tkt,20,10,433,"
                                             "12,15,5,7,en,\r\n");
        QTest::newRow("comma and quote")
            << u"a,b\"c.tkt"_s << 3600 << 7 << langEnglish << QString()
            << QByteArray("2024-03-05T14:07:09+01:00,\"a,b\"\"c.tkt\",20,10,433,12,15,5,7,en,\r\n");
        QTest::newRow("line break") << u"two\nlines.tkt"_s << 3600 << 7 << langEnglish << QString()
                                    << QByteArray("2024-03-05T14:07:09+01:00,\"two\nlines.tkt\","
                                                  "20,10,433,12,15,5,7,en,\r\n");
        QTest::newRow("utf-8, negative score, czech")
            << u"zkouška.tkt"_s << 3600 << -3 << langCzech << QString()
            << QByteArray("2024-03-05T14:07:09+01:00,zkou\xc5\xa1ka.tkt,20,10,433,12,15,5,-3,"
                          "cz,\r\n");
        QTest::newRow("utc keeps its offset") << u"q.tkt"_s << 0 << 7 << langEnglish << QString()
                                              << QByteArray("2024-03-05T14:07:09+00:00,q.tkt,20,"
                                                            "10,433,12,15,5,7,en,\r\n");
        QTest::newRow("west of greenwich")
            << u"q.tkt"_s << -(3 * 3600 + 30 * 60) << 7 << langEnglish << QString()
            << QByteArray("2024-03-05T14:07:09-03:30,q.tkt,20,10,433,12,15,5,7,en,\r\n");
        // A spreadsheet would take these for formulas: the text gets an apostrophe in front.
        QTest::newRow("formula in the test file's name")
            << u"=2+5+cmd|' -c calc'!A0.tkt"_s << 3600 << 7 << langEnglish << u"Eva"_s
            << QByteArray("2024-03-05T14:07:09+01:00,'=2+5+cmd|' -c calc'!A0.tkt,20,10,433,12,15,"
                          "5,7,en,Eva\r\n");
        QTest::newRow("plus, minus, at; a negative score stays a number")
            << u"+x.tkt"_s << 3600 << -4 << langEnglish << u"-Eva"_s
            << QByteArray("2024-03-05T14:07:09+01:00,'+x.tkt,20,10,433,12,15,5,-4,en,'-Eva\r\n");
        QTest::newRow("at, and an apostrophe of its own")
            << u"@x.tkt"_s << 3600 << 7 << langEnglish << u"'Eva"_s
            << QByteArray("2024-03-05T14:07:09+01:00,'@x.tkt,20,10,433,12,15,5,7,en,''Eva\r\n");
        QTest::newRow("tab and carriage return")
            << u"\tx.tkt"_s << 3600 << 7 << langEnglish << u"\rEva"_s
            << QByteArray(
                   "2024-03-05T14:07:09+01:00,'\tx.tkt,20,10,433,12,15,5,7,en,\"'\rEva\"\r\n");
        QTest::newRow("inside the name, nothing changes")
            << u"a=b-c.tkt"_s << 3600 << 7 << langEnglish << u"Eva O'Neill"_s
            << QByteArray(
                   "2024-03-05T14:07:09+01:00,a=b-c.tkt,20,10,433,12,15,5,7,en,Eva O'Neill\r\n");
    }

    void csvLine()
    {
        QFETCH(QString, testFile);
        QFETCH(int, offsetSeconds);
        QFETCH(int, score);
        QFETCH(quint8, language);
        QFETCH(QString, student);
        QFETCH(QByteArray, line);
        TResultRecord record = sampleRecord();
        record.student = student;
        record.when =
            QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, offsetSeconds);
        record.testFile = testFile;
        record.score = score;
        record.language = language;
        const QByteArray written = ResultCsvLine(record);
        QCOMPARE(written, line);
        // Read back, the fields are the record's again.
        const QList<QStringList> parsed = ParseCsv(written);
        QCOMPARE(parsed.size(), 1);
        QCOMPARE(parsed.first().size(), ResultColumns().size());
        QCOMPARE(CsvTextValue(parsed.first().at(1)), testFile);
        QCOMPARE(parsed.first().at(8), QString::number(score));
        const QList<TResultRecord> records = ResultRecordsFromFields(parsed);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().testFile, testFile);
        QCOMPARE(records.first().student, student);
        QCOMPARE(records.first().score, score);
        QCOMPARE(records.first().when, record.when);
    }

    void localTimeCarriesItsOffset()
    {
        const QDateTime now = QDateTime::currentDateTime();
        TResultRecord record = sampleRecord();
        record.when = now;
        const QString date = ParseCsv(ResultCsvLine(record)).first().first();
        QVERIFY2(
            QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"_s)
                .match(date)
                .hasMatch(),
            qPrintable(date));
        QCOMPARE(QDateTime::fromString(date, Qt::ISODate).toSecsSinceEpoch(),
                 now.toSecsSinceEpoch());
    }

    void parseCsv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::newRow("crlf and lf")
            << QByteArray("a,b\r\nc,d\ne,f")
            << QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {u"e"_s, u"f"_s}};
        QTest::newRow("quoted") << QByteArray("\"x,\"\"y\"\"\",\"two\r\nlines\"\r\n")
                                << QList<QStringList>{{u"x,\"y\""_s, u"two\r\nlines"_s}};
        QTest::newRow("empty fields and lines")
            << QByteArray(",,\r\n\r\n\"\",z\r\n")
            << QList<QStringList>{{QString(), QString(), QString()}, {QString(), u"z"_s}};
        QTest::newRow("unterminated quote runs to the end")
            << QByteArray("a,\"b,c\r\nd") << QList<QStringList>{{u"a"_s, u"b,c\r\nd"_s}};
        QTest::newRow("stray quote kept")
            << QByteArray("a\"b,c") << QList<QStringList>{{u"a\"b"_s, u"c"_s}};
    }
    void parseCsv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        QCOMPARE(ParseCsv(bytes), records);
    }

    void appendWritesTheHeaderOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder does not exist yet: it is made.
        const QString path = dir.path() + u"/new/folder/results.csv"_s;
        const QByteArray first = ResultCsvLine(sampleRecord());
        TResultRecord other = sampleRecord();
        other.testFile = u"b,\"c\".tkt"_s;
        const QByteArray second = ResultCsvLine(other);
        QVERIFY(AppendResultLine(path, first).ok);
        QVERIFY(AppendResultLine(path, second).ok);
        QCOMPARE(ReadBytes(path), ResultHeaderLine() + first + second);
        // Nothing else is left in the folder (the header's spare file is gone).
        QCOMPARE(QDir(dir.path() + u"/new/folder"_s).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"results.csv"_s});
        // An existing file without a header, made elsewhere, is only appended to.
        const QString plain = dir.path() + u"/plain.csv"_s;
        QVERIFY(WriteBytes(plain, "x\r\n"));
        QVERIFY(AppendResultLine(plain, first).ok);
        QCOMPARE(ReadBytes(plain), QByteArray("x\r\n") + first);
    }

    void appendRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << u"fifo"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("folder below a file") << u"below file"_s;
    }
    void appendRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.path() + u"/results.csv"_s;
        if (kind == u"fifo")
            QVERIFY(faults::MakeFifo(path));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        else {
            QVERIFY(WriteBytes(dir.path() + u"/file"_s, "x"));
            path = dir.path() + u"/file/results.csv"_s;
        }
        // Returns at once (a pipe without a reader would hold a blocking open for good).
        const TAppendResult result = AppendResultLine(path, ResultCsvLine(sampleRecord()));
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(u"Unable to write to "_s + QDir::toNativeSeparators(path)),
                 qPrintable(result.error));
        if (kind == u"fifo")
            QVERIFY(QFileInfo(path).isFile() == false);
    }

    void appendToAnUnwritableFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + u"/locked"_s;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(faults::SetMode(folder, 0555));
        const faults::PermissionChecks checks;
        if (!checks.active())
            QSKIP("permission bits cannot be made to count here");
        const QString path = folder + u"/results.csv"_s;
        const TAppendResult result = AppendResultLine(path, ResultCsvLine(sampleRecord()));
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(u"Permission denied"_s), qPrintable(result.error));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(faults::SetMode(folder, 0755));
    }

    void twoProgramsAppendAtOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/results.csv"_s;
        const QString helper = QCoreApplication::applicationDirPath() + u"/results_append_helper"_s;
        QVERIFY(QFileInfo(helper).isExecutable());
        // Lines longer than a pipe's atomic write, so that a line written in pieces would show.
        const QString nameA = u"a,"_s + QString(6000, u'A') + u".tkt"_s;
        const QString nameB = u"b\""_s + QString(6000, u'B') + u".tkt"_s;
        constexpr int Lines = 1000;
        const QString go = dir.path() + u"/go"_s;
        QProcess a;
        QProcess b;
        a.start(helper, {path, nameA, QString::number(Lines), go});
        b.start(helper, {path, nameB, QString::number(Lines), go});
        QVERIFY(a.waitForStarted());
        QVERIFY(b.waitForStarted());
        QVERIFY(WriteBytes(go, "go"));
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        const QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.startsWith(ResultHeaderLine()));
        const QList<QStringList> records = ParseCsv(bytes);
        QCOMPARE(records.size(), 1 + 2 * Lines);
        QCOMPARE(records.first(), ResultColumns());
        QList<int> nextScore{0, 0};
        for (qsizetype i = 1; i < records.size(); ++i) {
            const QStringList &record = records.at(i);
            QCOMPARE(record.size(), ResultColumns().size());
            const int who = record.at(1) == nameA ? 0 : record.at(1) == nameB ? 1 : -1;
            QVERIFY2(who >= 0, qPrintable(u"mixed line %1"_s.arg(i)));
            // Each program's lines arrive whole and in its own order.
            QCOMPARE(record.at(8).toInt(), nextScore[who]++);
        }
    }

    // A record an older program began keeps its layout while no name is given.
    void lineForTheFileItGoesTo_data()
    {
        QTest::addColumn<QByteArray>("begun"); // the file's bytes so far; null for no file
        QTest::addColumn<QString>("student");
        QTest::addColumn<int>("fields");
        const QByteArray oldHeader = OldResultColumns().join(u',').toUtf8() + "\r\n";
        QTest::newRow("no file yet") << QByteArray() << QString() << 11;
        QTest::newRow("a file of this layout") << ResultHeaderLine() << QString() << 11;
        QTest::newRow("an older file") << oldHeader << QString() << 10;
        QTest::newRow("an older file, a name given") << oldHeader << u"Eva"_s << 11;
        QTest::newRow("an older file's header cut short")
            << oldHeader.chopped(3) << QString() << 11;
    }
    void lineForTheFileItGoesTo()
    {
        QFETCH(QByteArray, begun);
        QFETCH(QString, student);
        QFETCH(int, fields);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"results.csv"_s);
        if (!begun.isNull())
            QVERIFY(WriteBytes(path, begun));
        TResultRecord record = sampleRecord();
        record.student = student;
        record.testFile = u"a,\"b\".tkt"_s;
        const QByteArray line = ResultCsvLineFor(path, record);
        QVERIFY(line.endsWith("\r\n"));
        const QList<QStringList> parsed = ParseCsv(line);
        QCOMPARE(parsed.size(), 1);
        QCOMPARE(parsed.first().size(), fields);
        // Read back as the record it was, in either layout.
        const QList<TResultRecord> read = ResultRecordsFromFields(parsed);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().testFile, record.testFile);
        QCOMPARE(read.first().student, student);
        QCOMPARE(read.first().score, record.score);
    }

    // Every machine's user of a shared folder writes a file of their own, at the same time.
    void twoMachinesShareAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString helper = QCoreApplication::applicationDirPath() + u"/results_append_helper"_s;
        const QString go = dir.path() + u"/go"_s;
        const QStringList files{SharedResultsFileName(u"eva"_s, u"pc-1"_s),
                                SharedResultsFileName(u"petr"_s, u"pc-2"_s)};
        constexpr int Lines = 500;
        QProcess writers[2];
        for (int i = 0; i < 2; ++i) {
            writers[i].start(
                helper, {dir.filePath(files.at(i)), u"qtest.tkt"_s, QString::number(Lines), go});
            QVERIFY(writers[i].waitForStarted());
        }
        QVERIFY(WriteBytes(go, "go"));
        for (QProcess &writer : writers) {
            QVERIFY(writer.waitForFinished(60000));
            QCOMPARE(writer.exitCode(), 0);
        }
        // The merge: the name of each file gives the student its lines do not name.
        QList<TResultRecord> records;
        for (const QString &file : files) {
            qint32 skipped = -1;
            records << ResultRecordsFromFields(ParseCsv(ReadBytes(dir.filePath(file))), &skipped,
                                               UserOfSharedResultsFile(file));
            QCOMPARE(skipped, 0);
        }
        QList<TResultSummary> summaries = SummariseRecords(records);
        QCOMPARE(summaries.size(), 2);
        std::sort(
            summaries.begin(), summaries.end(),
            [](const TResultSummary &a, const TResultSummary &b) { return a.student < b.student; });
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(summaries.at(i).student, i == 0 ? u"eva"_s : u"petr"_s);
            QCOMPARE(summaries.at(i).testFile, u"qtest.tkt"_s);
            QCOMPARE(summaries.at(i).count, Lines);
            QCOMPARE(summaries.at(i).best, Lines - 1);
        }
    }

    void sharedFileNames_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << u"eva"_s << u"pc-12"_s << u"eva@pc-12.csv"_s;
        QTest::newRow("separator in a name") << u"a@b"_s << u"c"_s << u"a%40b@c.csv"_s;
        QTest::newRow("no way out of the folder") << u"../x"_s << u"a/b"_s << u"..%2Fx@a%2Fb.csv"_s;
        QTest::newRow("not ASCII")
            << u"šárka"_s << u"učebna"_s << u"%C5%A1%C3%A1rka@u%C4%8Debna.csv"_s;
        QTest::newRow("no user known") << QString() << u"pc"_s << u"unknown@pc.csv"_s;
    }
    void sharedFileNames()
    {
        QFETCH(QString, user);
        QFETCH(QString, machine);
        QFETCH(QString, fileName);
        QCOMPARE(SharedResultsFileName(user, machine), fileName);
        QCOMPARE(UserOfSharedResultsFile(fileName), user.isEmpty() ? u"unknown"_s : user);
    }

    void sharedFileNamesNeverMeet()
    {
        // A separator inside a name would let two machines' users share one file.
        QVERIFY(SharedResultsFileName(u"a-b"_s, u"c"_s) != SharedResultsFileName(u"a"_s, u"b-c"_s));
        QVERIFY(SharedResultsFileName(u"a@b"_s, u"c"_s) != SharedResultsFileName(u"a"_s, u"b@c"_s));
        QCOMPARE(QFileInfo(SharedResultsFilePath(u"/srv/results"_s)).path(), u"/srv/results"_s);
        QVERIFY(UserOfSharedResultsFile(u"results.csv"_s).isEmpty());
    }

    // Records of both layouts, out of time order (two machines' files one after the other).
    void summaryPerStudentInTimeOrder()
    {
        const auto fields = [](int minute, const QString &student, int score) {
            TResultRecord record = sampleRecord();
            record.when = record.when.addSecs(60 * minute);
            record.student = student;
            record.score = score;
            return ParseCsv(ResultCsvLine(record)).first();
        };
        QStringList old = fields(1, QString(), 6);
        old.removeLast(); // a line of the layout without the student
        QCOMPARE(old.size(), OldResultColumns().size());
        const QList<QStringList> lines{OldResultColumns(),     old,
                                       ResultColumns(),        fields(9, u"Eva"_s, 2),
                                       fields(3, u"Eva"_s, 8), fields(2, QString(), -1)};
        qint32 skipped = -1;
        const QList<TResultRecord> records = ResultRecordsFromFields(lines, &skipped, u"pc"_s);
        QCOMPARE(skipped, 0);
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.at(0).student, u"pc"_s); // the file's user
        const QList<TResultSummary> summaries = SummariseRecords(records);
        QCOMPARE(summaries.size(), 2);
        QCOMPARE(summaries.at(0).student, u"pc"_s);
        QCOMPARE(summaries.at(0).count, 2);
        QCOMPARE(summaries.at(0).last, -1);
        QCOMPARE(summaries.at(1).student, u"Eva"_s);
        QCOMPARE(summaries.at(1).count, 2);
        // The latest test, not the last line.
        QCOMPARE(summaries.at(1).last, 2);
        QCOMPARE(summaries.at(1).best, 8);
        QCOMPARE(summaries.at(1).mean, 5.0);
    }

    void summary()
    {
        QList<QStringList> records{ResultColumns()};
        const auto add = [&records](const QString &file, int score) {
            TResultRecord record = sampleRecord();
            record.testFile = file;
            record.score = score;
            records << ParseCsv(ResultCsvLine(record)).first();
        };
        add(u"a.tkt"_s, 4);
        add(u"b,\"x\".tkt"_s, -2);
        add(u"a.tkt"_s, 9);
        records << QStringList{u"junk"_s};
        add(u"a.tkt"_s, 5);
        records << ResultColumns(); // files joined end to end
        QStringList badScore = records.at(1);
        badScore[8] = u"many"_s;
        records << badScore;

        qint32 skipped = -1;
        const QList<TResultSummary> summaries = SummariseResults(records, &skipped);
        QCOMPARE(skipped, 2);
        QCOMPARE(summaries.size(), 2);
        QCOMPARE(summaries.at(0).testFile, u"a.tkt"_s);
        QCOMPARE(summaries.at(0).count, 3);
        QCOMPARE(summaries.at(0).best, 9);
        QCOMPARE(summaries.at(0).mean, 6.0);
        QCOMPARE(summaries.at(0).last, 5);
        QCOMPARE(summaries.at(1).testFile, u"b,\"x\".tkt"_s);
        QCOMPARE(summaries.at(1).count, 1);
        QCOMPARE(summaries.at(1).best, -2);
        QCOMPARE(summaries.at(1).last, -2);
    }

    void programAndToolNameTheSameFile()
    {
        const QString saved = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(ApplicationTitle.toString());
        const QString program = ResultsFilePath();
        QCoreApplication::setApplicationName(u"tavik-data"_s);
        const QString tool = ProgramResultsFilePath();
        QCoreApplication::setApplicationName(saved);
        QCOMPARE(tool, program);
    }
};

TAVIK_TEST_MAIN(TestResultsRecord)
#include "test_results_record.moc"
