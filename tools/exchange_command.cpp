#include "exchange_command.h"

#include "exchange/gift.h"
#include "exchange/import_plan.h"
#include "exchange/moodle_xml.h"
#include "fileio/regular_file.h"
#include "question_json.h"
#include "testfile/test_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// A question bank with its pictures in base64 stays far below this.
constexpr qint64 MaxInputBytes = 512LL * 1024 * 1024;

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Reads a regular file whole; on failure says why on the console and returns false.
bool ReadInput(const QString &path, QByteArray &bytes, const Console &console)
{
    QFile file(path);
    if (const tavik::OpenResult opened = tavik::OpenRegularFile(file, MaxInputBytes);
        !opened.ok()) {
        QString why;
        switch (opened.failure) {
        case tavik::OpenFailure::Missing:
            why = Shown(path) + u": no such file"_s;
            break;
        case tavik::OpenFailure::NotRegular:
            why = Shown(path) + u": not a regular file"_s;
            break;
        case tavik::OpenFailure::TooLarge:
            why = Shown(path) + u": "_s + QString::number(QFileInfo(path).size()) +
                  u" bytes, more than a question bank can sensibly hold"_s;
            break;
        case tavik::OpenFailure::None:
        case tavik::OpenFailure::System:
            why = opened.errorText;
            break;
        }
        console.error(ToolName + u": "_s + why);
        return false;
    }
    // Bounded even if the file grows while it is read.
    bytes = file.read(MaxInputBytes);
    if (file.error() != QFileDevice::NoError) {
        console.error(ToolName + u": "_s + Shown(path) + u": "_s + file.errorString());
        return false;
    }
    return true;
}

// Writes bytes as the whole file, never half written; not over a link (a picture's name in the
// data folder must not lead a write elsewhere) nor over something that is not a regular file.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString &error)
{
    if (QFileInfo(path).isSymLink() || !tavik::IsRegularFileOrNothing(path)) {
        error = Shown(path) + u": not a regular file, not replaced"_s;
        return false;
    }
    const tavik::SaveResult saved = tavik::SaveWholeFile(path, bytes);
    if (!saved.ok)
        error = saved.errorText;
    return saved.ok;
}

} // namespace

bool ExchangeFormatFromName(const QString &name, ExchangeFormat &format)
{
    if (name == u"json")
        format = ExchangeFormat::Json;
    else if (name == u"gift")
        format = ExchangeFormat::Gift;
    else if (name == u"moodle")
        format = ExchangeFormat::Moodle;
    else
        return false;
    return true;
}

bool ExchangeFormatFromFileName(const QString &fileName, ExchangeFormat &format)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"json")
        format = ExchangeFormat::Json;
    else if (suffix == u"gift" || suffix == u"txt")
        format = ExchangeFormat::Gift;
    else if (suffix == u"xml")
        format = ExchangeFormat::Moodle;
    else
        return false;
    return true;
}

int ImportQuestionsCommand(const ImportOptions &options, const Console &console)
{
    if (options.format == ExchangeFormat::Json)
        return ImportCommand(options.in, options.out, console);

    QByteArray bytes;
    if (!ReadInput(options.in, bytes, console))
        return ExitFileError;
    const QString shown = Shown(options.in);
    const TExchangeDocument document =
        options.format == ExchangeFormat::Gift ? ReadGift(bytes) : ReadMoodleXml(bytes);
    bytes.clear();
    for (const QString &warning : document.warnings)
        console.error(shown + u": warning: "_s + warning);
    if (!document.error.isEmpty()) {
        console.error(shown + u": "_s + document.error);
        console.error(u"imported 0, skipped 0"_s);
        return ExitProblems;
    }

    const QString folder = PictureFolderOf(QFileInfo(options.out).fileName());
    // The records are made one at a time as they are written: 20,000 of them are 311 MB.
    const TImportPlan plan = PlanImport(document, folder, TImportKeeps::Values);
    for (const QString &line : plan.replaced)
        console.error(shown + u": "_s + line);
    for (const QString &line : plan.skipped)
        console.error(shown + u": "_s + line + u": skipped"_s);
    const QString summary = u"imported "_s + QString::number(plan.values.size()) + u", skipped "_s +
                            QString::number(plan.skipped.size());
    if (plan.values.empty()) {
        console.error(ToolName + u": "_s + Shown(options.out) + u" not written"_s);
        console.error(summary);
        return ExitProblems;
    }

    // Pictures are written first: learn now whether the test file can follow them.
    const QFileInfo out(options.out);
    const bool regular = tavik::IsRegularFileOrNothing(options.out);
    if (!regular || !QFileInfo(out.absolutePath()).isDir()) {
        console.error(ToolName + u": "_s + Shown(options.out) +
                      (!regular ? u": not a regular file"_s : u": no such folder"_s));
        console.error(ToolName + u": "_s + Shown(options.out) + u" not written"_s);
        return ExitFileError;
    }
    const QString dataDir = options.dataDir.isEmpty()
                                ? QFileInfo(options.out).absolutePath()
                                : QFileInfo(options.dataDir).absoluteFilePath();
    const QString pictureFolder = dataDir + u'/' + folder;
    if (!plan.pictures.isEmpty() && !QDir().mkpath(pictureFolder)) {
        console.error(ToolName + u": "_s + Shown(pictureFolder) + u": the folder cannot be made"_s);
        return ExitFileError;
    }
    // The pictures' folder may already be there as a link: what is written goes into the data
    // folder or nowhere.
    if (!plan.pictures.isEmpty() && !tavik::IsInsideFolder(pictureFolder, dataDir)) {
        console.error(ToolName + u": "_s + Shown(pictureFolder) + u": a link that leads out of "_s +
                      Shown(dataDir) + u", not written into"_s);
        console.error(ToolName + u": "_s + Shown(options.out) + u" not written"_s);
        return ExitFileError;
    }
    for (const TImportPicture &picture : plan.pictures) {
        QString error;
        if (!WriteWhole(dataDir + u'/' + picture.name, picture.jpeg, error)) {
            console.error(ToolName + u": "_s + error);
            console.error(ToolName + u": "_s + Shown(options.out) + u" not written"_s);
            return ExitFileError;
        }
    }
    const TTestFileWriteResult written = WriteTestFileFrom(
        options.out, qsizetype(plan.values.size()), [&plan](qsizetype i, TQuestionRecord &record) {
            // Made before, when the plan found that it can be stored.
            (void)BuildQuestionRecord(plan.values[size_t(i)], record);
        });
    if (!written.ok) {
        console.error(ToolName + u": "_s + written.errorText);
        return ExitFileError;
    }
    console.error(summary);
    return ExitOk;
}

int ExportQuestionsCommand(const ExportOptions &options, const Console &console)
{
    if (options.format == ExchangeFormat::Json) {
        if (options.out.isEmpty())
            return ExportCommand(options.in, console);
        QByteArray json;
        QBuffer buffer(&json);
        buffer.open(QIODevice::WriteOnly);
        const int status = ExportCommand(options.in, Console{buffer, console.err});
        if (status != ExitOk)
            return status;
        QString error;
        if (!WriteWhole(options.out, json, error)) {
            console.error(ToolName + u": "_s + error);
            return ExitFileError;
        }
        return ExitOk;
    }

    daTest test;
    const TTestFileReadResult read = ReadTestFile(options.in, test);
    if (!read.ok) {
        console.error(ToolName + u": "_s +
                      (read.missing ? Shown(options.in) + u": no such file"_s : read.errorText));
        return ExitFileError;
    }
    const QFileInfo info(options.in);
    QString dataDir = options.dataDir.isEmpty() ? info.absolutePath()
                                                : QFileInfo(options.dataDir).absoluteFilePath();
    if (!dataDir.endsWith(u'/'))
        dataDir += u'/';

    QStringList reports;
    const bool moodle = options.format == ExchangeFormat::Moodle;
    const QList<TExportQuestion> questions = ExportQuestions(test, dataDir, moodle, reports);
    const TExportResult result =
        moodle ? WriteMoodleXml(questions) : WriteGift(questions, options.english);
    for (const QString &line : reports + result.reports)
        console.error(Shown(options.in) + u": "_s + line);
    const QString summary = u"exported "_s + QString::number(result.exported) + u", skipped "_s +
                            QString::number(result.skipped);
    if (result.exported == 0 && !test.empty()) {
        console.error(
            ToolName + u": nothing to export"_s +
            (options.out.isEmpty() ? QString() : u", "_s + Shown(options.out) + u" not written"_s));
        console.error(summary);
        return ExitProblems;
    }
    if (options.out.isEmpty()) {
        console.printRaw(result.data);
    } else {
        QString error;
        if (!WriteWhole(options.out, result.data, error)) {
            console.error(ToolName + u": "_s + error);
            return ExitFileError;
        }
    }
    console.error(summary);
    return ExitOk;
}
