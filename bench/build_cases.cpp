// The build of a reference from its source, against cmark-gfm alone rendering the same pages
// to memory and writing them out.
//
//   bench_build generate DIR           a source of 2,000 topics, about 20,000 pages
//   bench_build build DIR [ROUNDS]     BuildReference into an empty folder / the floor
//   bench_build again DIR [ROUNDS]     a second build of the unchanged source / the first

#include "authoring/reference_build.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Topics = 2000;
constexpr int TopicsPerHeading = 100;

QString g_cacheFolder; // the builds' own, in the work folder

bool WriteFile(const std::string &path, const std::string &text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && ok;
}

std::string ReadFile(const std::string &path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

// A page as a teacher writes one: a heading, a picture, paragraphs, a table, links.
std::string Page(int topic, const char *stem, const char *language, int seed)
{
    const bool cz = language[0] == 'c';
    std::string page = "# ";
    page += cz ? "Ocel " : "Steel ";
    page += std::to_string(topic) + " – " + stem + "\n\n![";
    page += cz ? "struktura" : "structure";
    page += "](micro.svg)\n\n";
    for (int p = 0; p < 3; ++p) {
        page += cz ? "Struktura tvořená zrny **feritu** a kolonie *perlitu*; tvrdost roste s "
                     "podílem perlitu a jemností lamel. "
                   : "A structure of **ferrite** grains and colonies of *pearlite*; the "
                     "hardness grows with the share of pearlite and the fineness of its "
                     "lamellae. ";
        page += std::to_string(seed * 7 + p) + "\n\n";
    }
    page += "| C | Mn | Si | HB |\n|---|---|---|---|\n| 0,45 | 0,65 | 0,25 | " +
            std::to_string(150 + seed % 100) + " |\n\n";
    page += '[';
    page += cz ? "úvod" : "main page";
    page += "](main) · [";
    page += cz ? "další téma" : "next topic";
    page += "](t" + std::to_string((topic + 1) % Topics) + ")\n";
    return page;
}

int Generate(const std::string &dir)
{
    ::mkdir(dir.c_str(), 0755);
    std::string contents = "# generated\n";
    for (int t = 0; t < Topics; ++t) {
        if (t % TopicsPerHeading == 0)
            contents += "Oddíl " + std::to_string(t / TopicsPerHeading) + " | Section " +
                        std::to_string(t / TopicsPerHeading) + "\n";
        contents += "  t" + std::to_string(t) + ": Ocel " + std::to_string(t) + " | Steel " +
                    std::to_string(t) + "\n";
        const std::string topic = dir + "/t" + std::to_string(t);
        ::mkdir(topic.c_str(), 0755);
        // Five pages in each language: the main page, a further page, two states, a
        // description.
        const char *stems[] = {"main", "more-1", "natural-1", "natural-1.description",
                               "quenched-1"};
        int seed = t * 5;
        for (const char *stem : stems)
            for (const char *language : {"cz", "en"})
                if (!WriteFile(topic + "/" + stem + "." + language + ".md",
                               Page(t, stem, language, seed++)))
                    return 2;
        if (!WriteFile(topic + "/micro.svg",
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>\n"))
            return 2;
    }
    if (!WriteFile(dir + "/contents.txt", contents) || !WriteFile(dir + "/title.md", "# Tavik\n"))
        return 2;
    std::fprintf(stderr, "generated %d topics, %d pages in %s\n", Topics, Topics * 10, dir.c_str());
    return 0;
}

struct SourceFiles {
    std::vector<std::string> pages;    // relative .md files
    std::vector<std::string> pictures; // relative other files
};

SourceFiles List(const QString &dir)
{
    SourceFiles files;
    const QStringList topics = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &topic : topics)
        for (const QString &name : QDir(dir + u'/' + topic).entryList(QDir::Files, QDir::Name))
            (name.endsWith(u".md") ? files.pages : files.pictures)
                .push_back(QString(topic + u'/' + name).toStdString());
    files.pages.push_back("title.md");
    return files;
}

// cmark-gfm with its tables rendering every page to memory, and the pages and the pictures
// written into an empty folder: what any build has to do.
double Floor(const std::string &source, const SourceFiles &files, const std::string &out)
{
    QElapsedTimer timer;
    timer.start();
    cmark_gfm_core_extensions_ensure_registered();
    cmark_syntax_extension *table = cmark_find_syntax_extension("table");
    ::mkdir(out.c_str(), 0755);
    std::string lastTopic;
    int n = 0;
    for (const std::string &page : files.pages) {
        const std::string text = ReadFile(source + "/" + page);
        cmark_parser *parser = cmark_parser_new(CMARK_OPT_UNSAFE);
        cmark_parser_attach_syntax_extension(parser, table);
        cmark_parser_feed(parser, text.data(), text.size());
        cmark_node *document = cmark_parser_finish(parser);
        char *html = cmark_render_html(document, CMARK_OPT_UNSAFE,
                                       cmark_parser_get_syntax_extensions(parser));
        WriteFile(out + "/p" + std::to_string(n++) + ".html", html);
        std::free(html);
        cmark_node_free(document);
        cmark_parser_free(parser);
    }
    for (const std::string &picture : files.pictures) {
        const std::string topic = picture.substr(0, picture.find('/'));
        if (topic != lastTopic)
            ::mkdir((out + "/" + topic).c_str(), 0755);
        lastTopic = topic;
        WriteFile(out + "/" + picture, ReadFile(source + "/" + picture));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double Build(const QString &source, const QString &out)
{
    QElapsedTimer timer;
    timer.start();
    const tavik::BuildSummary summary = tavik::BuildReference(source, out, g_cacheFolder);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!summary.ok()) {
        std::fprintf(stderr, "the build failed: %s %s\n",
                     summary.problems.isEmpty()
                         ? ""
                         : qPrintable(tavik::ProblemLine(source, summary.problems.first())),
                     qPrintable(summary.failure));
        std::exit(1);
    }
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_build generate|build|again DIR [ROUNDS]\n");
        return 64;
    }
    const std::string mode = argv[1];
    const QString source = QString::fromLocal8Bit(argv[2]);
    if (mode == "generate")
        return Generate(argv[2]);
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const SourceFiles files = List(source);

    std::vector<double> ratios;
    std::vector<double> first;
    std::vector<double> other;
    for (int round = -1; round < rounds; ++round) { // round -1 warms the page cache
        QTemporaryDir work;
        g_cacheFolder = work.filePath(QStringLiteral("cache"));
        const QString data = work.filePath(QStringLiteral("data"));
        if (mode == "build") {
            const bool floorFirst = round % 2 == 0;
            const double floor1 =
                floorFirst
                    ? Floor(argv[2], files, work.filePath(QStringLiteral("floor")).toStdString())
                    : 0;
            const double built = Build(source, data);
            const double floor2 =
                floorFirst
                    ? 0
                    : Floor(argv[2], files, work.filePath(QStringLiteral("floor")).toStdString());
            const double floor = floor1 + floor2;
            if (round >= 0) {
                first.push_back(built);
                other.push_back(floor);
                ratios.push_back(built / floor);
            }
        } else {
            const double built = Build(source, data);
            const double again = Build(source, data);
            if (round >= 0) {
                first.push_back(built);
                other.push_back(again);
                ratios.push_back(again / built);
            }
        }
    }
    std::printf("ratio=%.3f %s_ms=%.1f %s_ms=%.1f pages=%zu\n", Median(ratios), "build",
                Median(first), mode == "build" ? "floor" : "again", Median(other),
                files.pages.size());
    return 0;
}
