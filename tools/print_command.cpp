/*
 * Checks the two file names, reads the test, translates the command's options into the printer's
 * and reports how the printing went. The names are checked first, so a wrong one is reported
 * before anything is read or laid out. Messages, the final summary included, go through
 * console.error.
 */
#include "print_command.h"

#include "printing/test_printer.h"
#include "testfile/test_file.h"

#include <QDir>
#include <QFileInfo>

#include <random>

using namespace Qt::StringLiterals;

int PrintCommand(const PrintCommandOptions &options, const Console &console)
{
    const QFileInfo info(options.in);
    if (!info.exists() || !info.isFile()) {
        console.error(ToolName + u": "_s + QDir::toNativeSeparators(options.in) +
                      (info.exists() ? u": not a regular file"_s : u": no such file"_s));
        return ExitFileError;
    }
    const QFileInfo out(options.out);
    // A link is tested on its own because exists() and isFile() follow it: a link to nothing would
    // look like a free name.
    if (out.isSymLink() || (out.exists() && !out.isFile())) {
        console.error(ToolName + u": "_s + QDir::toNativeSeparators(options.out) +
                      u": not a regular file, not replaced"_s);
        return ExitFileError;
    }
    daTest test;
    const TTestFileReadResult read = ReadTestFile(options.in, test);
    if (!read.ok) {
        console.error(ToolName + u": "_s + read.errorText);
        return ExitFileError;
    }

    TPrintOptions print;
    print.english = options.english;
    print.questions = options.questions;
    print.key = options.key;
    print.title = options.title.isEmpty() ? info.completeBaseName() : options.title;
    print.dataDir = options.dataDir.isEmpty() ? info.absolutePath()
                                              : QFileInfo(options.dataDir).absoluteFilePath();
    if (!print.dataDir.endsWith(u'/'))
        print.dataDir += u'/';
    // The seed is fixed here, not in the printer, so that the summary can name it.
    print.seed = options.seeded ? options.seed : std::random_device{}();

    const TPrintResult result = PrintTestToPdf(test, print, options.out);
    for (const QString &warning : result.warnings)
        console.error(QDir::toNativeSeparators(options.in) + u": "_s + warning);
    if (!result.ok) {
        console.error(ToolName + u": "_s + result.error);
        // Asking for 20 questions of a test with 12 is a problem of the content; with 0 asked,
        // qMax makes an empty test one too. Other failures count as file errors.
        return test.size() < size_t(qMax(1, options.questions)) ? ExitProblems : ExitFileError;
    }
    // A drawn variant says its seed, so that the same variant can be printed again.
    console.error(u"printed "_s + QString::number(result.questions.size()) + u" questions on "_s +
                  QString::number(result.pages) + u" pages"_s +
                  (options.questions > 0 ? u", seed "_s + QString::number(print.seed) : QString()));
    return ExitOk;
}
