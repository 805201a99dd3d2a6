#include "authoring/example_source.h"

#include "fileio/regular_file.h"
#include "testfile/test_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

struct ExampleFile {
    const char *name;
    const char *text;
};

// Every kind of line the outline knows, and every rule of a topic's folder a teacher meets
// first.
constexpr ExampleFile ExampleFiles[] = {
    {"contents.txt",
     "# The outline of the reference, one node a line; two blanks of indent per level.\n"
     "# A heading:  Czech caption | English caption\n"
     "# A topic:    index: Czech caption | English caption  (its pages are in the folder "
     "index/)\n"
     "Oceli | Steels\n"
     "  steel: Podeutektoidní ocel C45 | Hypoeutectoid steel C45\n"},
    {"title.md",
     "# Tavik\n\n"
     "Obrazová příručka struktur materiálů. Vyberte téma ve stromu vlevo, například "
     "[ocel C45](steel).\n\n"
     "A picture reference of the structures of materials. Choose a topic in the tree on the "
     "left, for instance [steel C45](steel).\n"},
    {"steel/main.cz.md", "# Podeutektoidní ocel C45\n\n"
                         "Konstrukční ocel s 0,45 % uhlíku pro hřídele a čepy.\n\n"
                         "| Prvek | C | Mn | Si |\n"
                         "|---|---|---|---|\n"
                         "| hmotnostní % | 0,42–0,50 | 0,50–0,80 | nejvýše 0,40 |\n\n"
                         "Struktura po válcování je na stránce [přírodní stav](natural-1).\n"},
    {"steel/main.en.md",
     "# Hypoeutectoid steel C45\n\n"
     "A structural steel of 0.45 % carbon for shafts and pins.\n\n"
     "| Element | C | Mn | Si |\n"
     "|---|---|---|---|\n"
     "| mass % | 0.42–0.50 | 0.50–0.80 | at most 0.40 |\n\n"
     "The structure after rolling is on the page [natural state](natural-1).\n"},
    {"steel/natural-1.cz.md",
     "# Ocel C45 – přírodní stav\n\n"
     "![Ferit a perlit po válcování](micro.svg)\n\n"
     "Světlá zrna feritu a tmavý perlit. Tlačítko **popis** ukáže popsané složky.\n"},
    {"steel/natural-1.en.md",
     "# Steel C45 – natural state\n\n"
     "![Ferrite and pearlite after rolling](micro.svg)\n\n"
     "Light grains of ferrite and dark pearlite. The **description** button names them.\n"},
    {"steel/natural-1.description.cz.md",
     "# Ocel C45 – přírodní stav\n\n"
     "![Ferit a perlit po válcování](micro.svg)\n\n"
     "1. **Ferit** – světlá zrna, měkký tuhý roztok uhlíku v železe α.\n"
     "2. **Perlit** – tmavá místa, lamely feritu a cementitu.\n\n"
     "Zpět na [úvod tématu](main).\n"},
    {"steel/natural-1.description.en.md",
     "# Steel C45 – natural state\n\n"
     "![Ferrite and pearlite after rolling](micro.svg)\n\n"
     "1. **Ferrite** – the light grains, a soft solid solution of carbon in α-iron.\n"
     "2. **Pearlite** – the dark areas, lamellae of ferrite and cementite.\n\n"
     "Back to [the topic's main page](main).\n"},
    {"steel/micro.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"200\" "
     "viewBox=\"0 0 320 200\">\n"
     "<rect width=\"320\" height=\"200\" fill=\"#e8e4da\"/>\n"
     "<g fill=\"#4a4038\">\n"
     "<circle cx=\"60\" cy=\"50\" r=\"22\"/><circle cx=\"170\" cy=\"80\" r=\"28\"/>\n"
     "<circle cx=\"260\" cy=\"40\" r=\"18\"/><circle cx=\"100\" cy=\"150\" r=\"26\"/>\n"
     "<circle cx=\"240\" cy=\"150\" r=\"24\"/>\n"
     "</g>\n"
     "<g fill=\"none\" stroke=\"#7a7266\" stroke-width=\"1.5\">\n"
     "<path d=\"M0 100 L120 90 L200 120 L320 100\"/><path d=\"M130 0 L120 90 L150 200\"/>\n"
     "<path d=\"M200 120 L220 0\"/>\n"
     "</g>\n"
     "</svg>\n"},
};

bool WriteExampleTest(const QString &path, QString &error)
{
    TQuestionValues values;
    values.TextCZ = u"Jakou strukturu má ocel C45 po válcování?"_s;
    values.TextEN = u"What is the structure of C45 steel after rolling?"_s;
    values.AnswersCZ = {u"ferit a perlit"_s, u"martenzit"_s, u"ledeburit"_s};
    values.AnswersEN = {u"ferrite and pearlite"_s, u"martensite"_s, u"ledeburite"_s};
    values.Correct = {true, false, false};
    TQuestionRecord record{};
    if (!BuildQuestionRecord(values, record))
        qFatal("the example question does not fit a test file");
    const SaveResult saved = SaveWholeFile(path, QuestionRecordBytes(record));
    error = saved.errorText;
    return saved.ok;
}

} // namespace

QString WriteExampleSource(const QString &sourceDir)
{
    const QFileInfo folder(sourceDir);
    if (folder.exists() && !folder.isDir())
        return QDir::toNativeSeparators(sourceDir) + u": not a folder"_s;
    const bool existed = folder.exists();
    if (existed && !QDir(sourceDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                            QDir::System))
        return QDir::toNativeSeparators(sourceDir) +
               u": not empty; the example goes into a new or empty folder"_s;
    QDir root(sourceDir);
    const auto fail = [&](const QString &error) {
        // Take back what was made, so that a second try starts from an empty folder again.
        if (existed) {
            for (const QString &entry :
                 root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                QFileInfo(root.filePath(entry)).isDir()
                    ? (void)QDir(root.filePath(entry)).removeRecursively()
                    : (void)root.remove(entry);
        } else {
            root.removeRecursively();
        }
        return error;
    };
    if (!root.mkpath(u"steel"_s))
        return fail(QDir::toNativeSeparators(root.filePath(u"steel"_s)) +
                    u": cannot make the folder"_s);
    for (const ExampleFile &file : ExampleFiles) {
        const QString path = root.filePath(QString::fromUtf8(file.name));
        const SaveResult saved = SaveWholeFile(path, QByteArrayView(file.text));
        if (!saved.ok)
            return fail(saved.errorText);
    }
    QString error;
    if (!WriteExampleTest(root.filePath(u"qtest.tkt"_s), error))
        return fail(error);
    return QString();
}

} // namespace tavik
