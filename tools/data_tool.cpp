#include "data_tool.h"

#include "build_command.h"
#include "check_command.h"
#include "command_line.h"
#include "core/support_unit.h"
#include "exchange_command.h"
#include "lookup_command.h"
#include "print_command.h"
#include "question_json.h"
#include "results_command.h"
#include "search_command.h"
#include "tree_command.h"

#include <new>

using namespace Qt::StringLiterals;

namespace
{

const QString MainHelp = uR"(Usage: tavik-data COMMAND [OPTIONS] [ARGUMENTS]

Looks after a Tavik data folder, with the program's own readers and rules.

Commands:
  tree    the topic tree of the contents file, with each topic's page counts
  check   everything wrong in the data folder and its test files, one line each
  export  a test file (.tkt) as JSON, GIFT or Moodle XML
  import  a test file (.tkt) built from JSON, GIFT or Moodle XML
  results a summary of the recorded test results per test file
  print   a drawn test as an A4 PDF, with an answer key if asked
  search  the documents in which given words occur, as the program's search finds them
  lookup  the topics the review offers for each question of a test file
  build   a data folder built from a source folder of Markdown pages
  new     a small example source folder to start a reference from

'tavik-data COMMAND --help' explains a command.
Exit status: 0 done (check: nothing wrong), 1 check found problems, import or export had
nothing to write, search or lookup found nothing (for some question), 2 a file is missing or
cannot be read or written, 64 a wrong command line.)"_s;

const QString TreeHelp =
    uR"(Usage: tavik-data tree [--data DIR] [--contents NAME] [--language cz|en] [--json]

Reads DIR/NAME as the program reads its contents file and prints the topic tree with the
number of pages of each kind (X, A, B, C, D, E) that the program finds for the language.
  --data DIR        the data folder (default: the data folder beside the program)
  --contents NAME   the contents file in it (default: toc.txt)
  --language cz|en  the language whose pages are counted and captions shown (default: en)
  --json            a JSON array of the top-level topics, each with its "children")"_s;

const QString CheckHelp = uR"(Usage: tavik-data check [--data DIR] [--contents NAME] [TEST.tkt ...]

Reports, one line each as "WHERE: what is wrong", what readers and students would trip over,
in the Czech and the English documents and texts: skipped contents lines, missing main pages,
pages hidden behind a gap or past the 36th, descriptions without their page, a missing
title.html; in each test file (default: DIR/qtest.tkt) gaps in a question's images, missing
images, image names that leave the data folder, images that cannot be decoded, and texts,
answers and flags that the test would show wrongly.
  --data DIR        the data folder (default: the data folder beside the program)
  --contents NAME   the contents file in it (default: toc.txt)
Exit status: 0 nothing wrong, 1 problems found, 2 the contents file is missing.)"_s;

const QString ExportHelp =
    uR"(Usage: tavik-data export [--format json|gift|moodle] [--lang cz|en] [--data DIR] IN.tkt [OUT]

Writes the questions of the test file to OUT (replaced at once, never half written) or to
standard output. The format comes from --format, else from OUT's extension (.json, .gift or
.txt, .xml), else JSON.
  json    a UTF-8 JSON array of the questions in file order, each with "TextCZ", "TextEN",
          "Images" (six names), "AnswersCZ", "AnswersEN" (six texts each) and "Correct" (six
          flag bytes, 1 for a correct answer). A line break in a text is "\r\n".
  moodle  Moodle XML: one multichoice question per question, both languages as multilang
          spans when they differ, the pictures embedded.
  gift    GIFT in the language of --lang (default: en), titled Q1, Q2, ...; GIFT cannot
          carry pictures, which is reported for each question that has them.
  --data DIR  the data folder the picture names are relative to (default: IN's folder)
A question without a correct answer cannot be written in GIFT or Moodle XML: it is skipped
and reported. Standard error ends with "exported N, skipped M".)"_s;

const QString ImportHelp =
    uR"(Usage: tavik-data import [--format json|gift|moodle] [--data DIR] IN OUT.tkt

Builds a test file from questions in JSON (as 'export' writes it), GIFT or Moodle XML. The
format comes from --format, else from IN's extension (.json, .gift or .txt, .xml).
  json    a missing field is an empty text or name, or 0; an array shorter than six is
          filled with empty entries; "Correct" entries are true, false or a number 0 to 255.
          Any bad question refuses the whole file, with a message naming the question and
          the field.
  gift    multiple-choice (=right ~wrong, or weights ~%50%) and true/false questions.
  moodle  multichoice and truefalse questions, their pictures converted to JPEG.
  --data DIR  where the pictures go, in a folder named after the test (default: the folder
              of OUT.tkt); the questions name them relative to DIR
Texts in multilang spans or {mlang} parts fill the Czech and the English side; other texts
go to both. A character outside Windows-1250 is written in its closest form (à as a, α as
alfa in Czech and alpha in English, ≤ as <=), each such question reported. A GIFT or Moodle
question that a test file cannot hold (another type, more than six answers or pictures, a
text over 1000 bytes, a character with no such form, a picture that cannot be decoded) is
skipped with its position and the reason. Standard error ends with "imported N, skipped M". Exit status 0 when a question was
imported, 1 when none was (OUT.tkt is then left as it was).)"_s;

const QString ResultsHelp = uR"(Usage: tavik-data results [FILE | --folder PATH] [--csv OUT]

Reads the record of results that the program appends to after every evaluated test (FILE,
by default results.csv in the program's data folder, ~/.local/share/tavik/), or with --folder
every record of a shared results folder ([Results] folder= in tavik.ini: one file for each
user of each machine), and prints for each test file and student the number of tests taken,
the best and the mean score and the score of the latest one, in the order of the first test.
A student is the name given at the start of a test, else the user of the folder's file.
  --folder PATH  the shared results folder
  --csv OUT      the same summary as CSV (test file, student, tests, best, mean, last), for a
                 spreadsheet or a learning platform's grade import
Exit status: 0 done, 2 a file is missing or cannot be read or written.)"_s;
const QString SearchHelp =
    uR"(Usage: tavik-data search DATA_DIR QUERY... [--lang cz|en|both] [--json]

Finds the documents of DATA_DIR that its contents file (toc.txt) makes reachable in which
every query word begins some word of the title or the text (or of the topic's caption), case
and diacritics ignored: "zihani" finds "žíhání", "ocel" finds "ocelí". Anything that is not
a letter or a digit only separates words. Best matches first; with both languages, the Czech
documents before the English ones. Uses the program's index cache, bringing it up to date.
Put '--' before query words that begin with '-'.
  --lang cz|en|both  the languages searched (default: both)
  --json             a JSON array of objects with "file", "index", "kind" ("main", "X",
                     "A" ... "E"), "page" (from 0), "description", "lang" ("cz"/"en"),
                     "caption" and "snippet" (matches in [brackets])
Without --json, one document a line, TAB-separated: file (relative to DATA_DIR), index
name, kind, page, language, caption.
Exit status: 0 documents found, 1 none, 2 the contents file is missing, 64 a wrong
command line.)"_s;

const QString LookUpHelp = uR"(Usage: tavik-data lookup DATA_DIR TEST.tkt [--lang cz|en] [--json]

For every question of the test file, the topics of DATA_DIR that the review's "Look it up"
offers for it, best first: the pages ranked by how well the question's text and its correct
answers match them (words and numbers, common words left out, case and diacritics ignored),
one topic per page's best, three at most. Uses the program's index cache, bringing it up to
date.
  --lang cz|en  the language of the questions and the documents (default: en)
  --json        a JSON array of {"question": N, "topics": ["steel2", ...]}, N counted from 1
                in file order, the topics by index name
Without --json, one question a line, TAB-separated: its number and the index names.
Exit status: 0 a topic for every question, 1 none for some question, 2 the contents file or
the test file is missing or cannot be read, 64 a wrong command line.)"_s;

const QString PrintHelp =
    uR"(Usage: tavik-data print IN.tkt OUT.pdf [--lang cz|en] [--questions N] [--seed S] [--key] [--title TEXT] [--data DIR]

Prints a test on A4 pages as a PDF: the title, a line for the name and the date, the
questions numbered, each with its pictures (scaled into 5 cm squares) and its answers (a) to
(f) with a box to tick; a question is split across pages only when it is taller
than a page.
  --lang cz|en     the language of the texts (default: en)
  --questions N    draw N questions at random, as the testing window does (default: all of
                   them, in file order); the seed used is said on standard error and printed
                   in the footer
  --seed S         the drawing's seed (0 to 4294967295): the same seed prints the same variant
  --key            a last page with the letters of the correct answers
  --title TEXT     the title (default: the test file's name)
  --data DIR       the data folder the picture names are relative to (default: IN's folder)
Exit status: 0 printed, 1 fewer questions than asked, 2 a file cannot be read or written,
64 a wrong command line.)"_s;

const QString BuildHelp = uR"(Usage: tavik-data build SRC DATA

Builds the data folder DATA from the source folder SRC:
  contents.txt   the outline, UTF-8, one node a line, two blanks of indent per level, a line
                 beginning with # a comment; a heading "Czech caption | English caption", a
                 topic "index: Czech caption | English caption"
  title.md       the title page (title.html is taken as it is); nofile.md optional
  style.css      optional, else the sample reference's style
  *.tkt          test files, copied as they are
  INDEX/         a folder for each topic: main.cz.md main.en.md, more-N, natural-N,
                 normalized-N, annealed-N, quenched-N, tempered-N (N from 1) in .cz.md and
                 .en.md, "PAGE.description.cz.md" for a page's description; a page may be
                 .html instead, copied as it is; any other file is copied
  other folders  copied as they are (pictures several topics share)
In Markdown, [text](steel1) links to the main page of topic steel1, [text](steel1/natural-2)
to one of its pages and [text](more-1) to a page of the same topic, in the page's language;
![alt](micro.jpg) shows a picture of the topic's folder.
DATA gets toc.txt (Windows-1250), title.html, every page under the program's document names,
the style and the pictures; other files in DATA are left alone, and a file whose content is
the same is not written again. Prints "built N topics, M pages". Each problem is one line,
"FILE:LINE: what is wrong", and then nothing is written.
Exit status: 0 built, 1 problems in the source, 2 a folder or file cannot be read or
written.)"_s;

const QString NewHelp = uR"(Usage: tavik-data new SRC

Writes a small example source folder to SRC (which must be new or empty): the outline with a
heading and a topic, the title page, the topic's main page, a page of its natural state with
its description, a picture, links between them and a test of one question. It builds and
checks clean: tavik-data build SRC DATA, then tavik-data check --data DATA.
Exit status: 0 written, 2 SRC is not empty or cannot be written.)"_s;

const QString &HelpOf(const QString &command)
{
    if (command == u"build")
        return BuildHelp;
    if (command == u"new")
        return NewHelp;
    if (command == u"print")
        return PrintHelp;
    if (command == u"search")
        return SearchHelp;
    if (command == u"lookup")
        return LookUpHelp;
    if (command == u"tree")
        return TreeHelp;
    if (command == u"check")
        return CheckHelp;
    if (command == u"export")
        return ExportHelp;
    if (command == u"import")
        return ImportHelp;
    if (command == u"results")
        return ResultsHelp;
    return MainHelp;
}

// The message, the usage line of the command, and where to read more.
int UsageError(const Console &console, const QString &message, const QString &command)
{
    console.error(ToolName + u": "_s + message);
    console.error(HelpOf(command).section(u'\n', 0, 0));
    console.error(u"Try 'tavik-data "_s + (command.isEmpty() ? QString() : command + u' ') +
                  u"--help'."_s);
    return ExitUsage;
}

} // namespace

namespace
{

int RunCommand(const QStringList &arguments, const QString &defaultDataDir, const Console &console);

} // namespace

int RunDataTool(const QStringList &arguments, const QString &defaultDataDir, const Console &console)
{
    // Every reader bounds what it reserves; should memory still run out, say so instead of
    // aborting.
    try {
        return RunCommand(arguments, defaultDataDir, console);
    } catch (const std::bad_alloc &) {
        console.error(ToolName + u": not enough memory"_s);
        return ExitFileError;
    }
}

namespace
{

int RunCommand(const QStringList &arguments, const QString &defaultDataDir, const Console &console)
{
    if (arguments.isEmpty())
        return UsageError(
            console,
            u"a command is needed: tree, check, export, import, print, results, search, lookup, "
            u"build or new"_s,
            QString());
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == u"--help" || command == u"-h" || command == u"help") {
        if (rest.isEmpty()) {
            console.print(MainHelp);
            return ExitOk;
        }
        if (command == u"help" && rest.size() == 1)
            return RunCommand({rest.first(), u"--help"_s}, defaultDataDir, console);
        return UsageError(console, u"unexpected argument '"_s + rest.first() + u'\'', QString());
    }

    const OptionSpec data{u"data"_s, true};
    const OptionSpec contents{u"contents"_s, true};
    if (command == u"tree") {
        const ParsedCommandLine line =
            ParseCommandLine(rest, {data, contents, {u"language"_s, true}, {u"json"_s, false}});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(TreeHelp);
            return ExitOk;
        }
        if (!line.positional.isEmpty())
            return UsageError(console, u"unexpected argument '"_s + line.positional.first() + u'\'',
                              command);
        TreeOptions options;
        options.dataDir = line.values.value(u"data"_s, defaultDataDir);
        options.contentsName = line.values.value(u"contents"_s, u"toc.txt"_s);
        const QString language = line.values.value(u"language"_s, u"en"_s);
        if (language != u"cz" && language != u"en")
            return UsageError(console, u"--language must be cz or en, not '"_s + language + u'\'',
                              command);
        options.language = language == u"cz" ? langCzech : langEnglish;
        options.json = line.switches.contains(u"json"_s);
        return TreeCommand(options, console);
    }
    if (command == u"check") {
        const ParsedCommandLine line = ParseCommandLine(rest, {data, contents});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(CheckHelp);
            return ExitOk;
        }
        CheckOptions options;
        options.dataDir = line.values.value(u"data"_s, defaultDataDir);
        options.contentsName = line.values.value(u"contents"_s, u"toc.txt"_s);
        options.testFiles = line.positional;
        return CheckCommand(options, console);
    }
    if (command == u"search") {
        const ParsedCommandLine line =
            ParseCommandLine(rest, {{u"lang"_s, true}, {u"json"_s, false}});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(SearchHelp);
            return ExitOk;
        }
        if (line.positional.size() < 2)
            return UsageError(console, u"search needs a data folder and a query"_s, command);
        SearchCommandOptions options;
        options.dataDir = line.positional.first();
        options.query = line.positional.mid(1);
        const QString lang = line.values.value(u"lang"_s, u"both"_s);
        if (lang != u"cz" && lang != u"en" && lang != u"both")
            return UsageError(console, u"--lang must be cz, en or both, not '"_s + lang + u'\'',
                              command);
        options.czech = lang != u"en";
        options.english = lang != u"cz";
        options.json = line.switches.contains(u"json"_s);
        return SearchCommand(options, console);
    }
    if (command == u"lookup") {
        const ParsedCommandLine line =
            ParseCommandLine(rest, {{u"lang"_s, true}, {u"json"_s, false}});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(LookUpHelp);
            return ExitOk;
        }
        if (line.positional.size() != 2)
            return UsageError(console,
                              u"lookup needs a data folder and a test file: tavik-data lookup "
                              u"DATA_DIR TEST.tkt"_s,
                              command);
        LookUpCommandOptions options;
        options.dataDir = line.positional.at(0);
        options.testFile = line.positional.at(1);
        const QString lang = line.values.value(u"lang"_s, u"en"_s);
        if (lang != u"cz" && lang != u"en")
            return UsageError(console, u"--lang must be cz or en, not '"_s + lang + u'\'', command);
        options.english = lang == u"en";
        options.json = line.switches.contains(u"json"_s);
        return LookUpCommand(options, console);
    }
    if (command == u"export" || command == u"import") {
        const bool exporting = command == u"export";
        QList<OptionSpec> specs{data, {u"format"_s, true}};
        if (exporting)
            specs << OptionSpec{u"lang"_s, true};
        const ParsedCommandLine line = ParseCommandLine(rest, specs);
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(exporting ? ExportHelp : ImportHelp);
            return ExitOk;
        }
        if (exporting ? (line.positional.isEmpty() || line.positional.size() > 2)
                      : line.positional.size() != 2)
            return UsageError(console,
                              exporting ? u"export needs a test file and at most one output "
                                          u"file: tavik-data export IN.tkt [OUT]"_s
                                        : u"import needs an input file and a test file: "
                                          u"tavik-data import IN OUT.tkt"_s,
                              command);
        ExchangeFormat format = ExchangeFormat::Json;
        if (line.values.contains(u"format"_s)) {
            const QString name = line.values.value(u"format"_s);
            if (!ExchangeFormatFromName(name, format))
                return UsageError(console,
                                  u"--format must be json, gift or moodle, not '"_s + name + u'\'',
                                  command);
        } else if (exporting) {
            if (line.positional.size() == 2)
                (void)ExchangeFormatFromFileName(line.positional.at(1), format);
        } else if (!ExchangeFormatFromFileName(line.positional.at(0), format)) {
            return UsageError(console,
                              u"the format of '"_s + line.positional.at(0) +
                                  u"' is not told by its extension: give --format "
                                  u"json|gift|moodle"_s,
                              command);
        }
        if (exporting) {
            ExportOptions options;
            options.format = format;
            const QString lang = line.values.value(u"lang"_s, u"en"_s);
            if (lang != u"cz" && lang != u"en")
                return UsageError(console, u"--lang must be cz or en, not '"_s + lang + u'\'',
                                  command);
            options.english = lang == u"en";
            options.in = line.positional.at(0);
            options.out = line.positional.value(1);
            options.dataDir = line.values.value(u"data"_s);
            return ExportQuestionsCommand(options, console);
        }
        ImportOptions options;
        options.format = format;
        options.in = line.positional.at(0);
        options.out = line.positional.at(1);
        options.dataDir = line.values.value(u"data"_s);
        return ImportQuestionsCommand(options, console);
    }
    if (command == u"print") {
        const ParsedCommandLine line = ParseCommandLine(rest, {data,
                                                               {u"lang"_s, true},
                                                               {u"questions"_s, true},
                                                               {u"seed"_s, true},
                                                               {u"key"_s, false},
                                                               {u"title"_s, true}});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(PrintHelp);
            return ExitOk;
        }
        if (line.positional.size() != 2)
            return UsageError(console,
                              u"print needs a test file and a PDF file: tavik-data print IN.tkt "
                              u"OUT.pdf"_s,
                              command);
        PrintCommandOptions options;
        options.in = line.positional.at(0);
        options.out = line.positional.at(1);
        const QString lang = line.values.value(u"lang"_s, u"en"_s);
        if (lang != u"cz" && lang != u"en")
            return UsageError(console, u"--lang must be cz or en, not '"_s + lang + u'\'', command);
        options.english = lang == u"en";
        if (line.values.contains(u"questions"_s)) {
            bool ok = false;
            options.questions = line.values.value(u"questions"_s).toInt(&ok);
            if (!ok || options.questions < 1)
                return UsageError(console,
                                  u"--questions must be a whole number of at least 1, not '"_s +
                                      line.values.value(u"questions"_s) + u'\'',
                                  command);
        }
        if (line.values.contains(u"seed"_s)) {
            bool ok = false;
            options.seed = line.values.value(u"seed"_s).toUInt(&ok);
            if (!ok)
                return UsageError(console,
                                  u"--seed must be a whole number from 0 to 4294967295, not '"_s +
                                      line.values.value(u"seed"_s) + u'\'',
                                  command);
            options.seeded = true;
        }
        options.key = line.switches.contains(u"key"_s);
        options.title = line.values.value(u"title"_s);
        options.dataDir = line.values.value(u"data"_s);
        return PrintCommand(options, console);
    }
    if (command == u"results") {
        const ParsedCommandLine line =
            ParseCommandLine(rest, {{u"folder"_s, true}, {u"csv"_s, true}});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(ResultsHelp);
            return ExitOk;
        }
        ResultsCommandOptions options;
        options.folder = line.values.value(u"folder"_s);
        options.csvOut = line.values.value(u"csv"_s);
        if (line.positional.size() > 1 ||
            (!line.positional.isEmpty() && line.values.contains(u"folder"_s)))
            return UsageError(console,
                              u"results reads one file or one folder: tavik-data results [FILE | "
                              u"--folder PATH]"_s,
                              command);
        if (line.values.contains(u"folder"_s) && options.folder.isEmpty())
            return UsageError(console, u"--folder needs a folder"_s, command);
        options.file = line.positional.value(0);
        return ResultsCommand(options, console);
    }
    if (command == u"build" || command == u"new") {
        const bool building = command == u"build";
        const ParsedCommandLine line = ParseCommandLine(rest, {});
        if (!line.error.isEmpty())
            return UsageError(console, line.error, command);
        if (line.help) {
            console.print(HelpOf(command));
            return ExitOk;
        }
        if (line.positional.size() != (building ? 2 : 1))
            return UsageError(console,
                              building ? u"build needs a source folder and a data folder: "
                                         u"tavik-data build SRC DATA"_s
                                       : u"new needs the folder to write: tavik-data new SRC"_s,
                              command);
        return building ? BuildCommand(line.positional.at(0), line.positional.at(1), console)
                        : NewCommand(line.positional.at(0), console);
    }
    return UsageError(console, u"unknown command '"_s + command + u'\'', QString());
}

} // namespace
