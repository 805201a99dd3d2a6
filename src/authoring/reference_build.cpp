#include "authoring/reference_build.h"

#include "authoring/markdown_page.h"
#include "authoring/outline.h"
#include "authoring/page_names.h"
#include "contents/document_path.h"
#include "fileio/regular_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <cmark-gfm_version.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

// Outside any namespace, as the resource's initialiser is.
static void InitAuthoringResources()
{
    Q_INIT_RESOURCE(authoring);
}

namespace tavik
{

namespace
{

// A page source is read whole; nothing a teacher writes comes near this.
constexpr qint64 MaxPageBytes = 16 * 1024 * 1024;

const QString OutlineName = u"contents.txt"_s;

QString LanguageName(quint8 language)
{
    return language == langCzech ? u"Czech"_s : u"English"_s;
}
QString LanguageSuffix(quint8 language)
{
    return language == langCzech ? u"cz"_s : u"en"_s;
}

// Enough of a file to tell that it has not changed since.
struct FileStamp {
    qint64 size = -1; // -1: no regular file
    qint64 modified = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

struct PageSource {
    QString file; // relative to the source folder
    QString topic;
    SourcePageName name;
    FileStamp stamp; // as the source was listed
};

// A file of the data folder and where its content comes from.
struct Output {
    QString name;          // relative to the data folder
    QByteArray bytes;      // the content, or
    QString copyFrom;      // the source file copied as it is
    QString madeFrom;      // the source file it is made from, for the problems
    QString source;        // the one source file its content follows, if any
    FileStamp sourceStamp; // that file as the source was listed
    bool kept = false;     // known to be as it would be made: neither made nor compared
};

FileStamp StampOf(const QString &path, int folder = AT_FDCWD)
{
    struct stat status;
    if (::fstatat(folder, QFile::encodeName(path).constData(), &status, 0) != 0 ||
        !S_ISREG(status.st_mode))
        return {};
    return {qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec)};
}

// The entries of a folder, hidden ones left out, sorted by name, each with its stamp: one
// readdir and one stat beside it for each, which a folder of thousands of pages notices.
struct FolderEntry {
    QString name;
    bool folder = false;
    bool link = false; // a symbolic link (folder and stamp are of what it leads to)
    FileStamp stamp;   // size -1 for anything that is no regular file
};

QList<FolderEntry> ListFolder(const QString &path)
{
    QList<FolderEntry> entries;
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return entries;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat status;
        FolderEntry listed;
        listed.name = QFile::decodeName(entry->d_name);
        listed.link = entry->d_type == DT_LNK ||
                      (entry->d_type == DT_UNKNOWN &&
                       ::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISLNK(status.st_mode));
        if (::fstatat(fd, entry->d_name, &status, 0) == 0) {
            listed.folder = S_ISDIR(status.st_mode);
            if (S_ISREG(status.st_mode))
                listed.stamp = {qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 +
                                                            qint64(status.st_mtim.tv_nsec)};
        }
        entries.append(listed);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

struct ManifestEntry {
    FileStamp source;
    FileStamp output;
};

// Bumped whenever a page would come out differently from the same source.
constexpr QByteArrayView ManifestVersion = "tavik-build-manifest 1";

bool HasScheme(QByteArrayView url)
{
    if (url.isEmpty() || !std::isalpha(static_cast<unsigned char>(url.front())))
        return false;
    for (const char c : url) {
        if (c == ':')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

QByteArray EncodedPath(const QString &path)
{
    return QUrl::toPercentEncoding(path, "/");
}

// Runs work(i) for every i below n on a few threads: the listing of thousands of folders and
// the stat of thousands of files wait mostly on the kernel, which serves several at once. Each
// work(i) may touch only what belongs to i.
template <typename Work> void ParallelFor(qsizetype n, const Work &work)
{
    const qsizetype threads =
        n < 256 ? 1 : std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, 4);
    if (threads == 1) {
        for (qsizetype i = 0; i < n; ++i)
            work(i);
        return;
    }
    std::vector<std::thread> pool;
    for (qsizetype t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (qsizetype i = t; i < n; i += threads)
                work(i);
        });
    for (std::thread &thread : pool)
        thread.join();
}

class Builder
{
public:
    ~Builder()
    {
        if (m_dataFolder >= 0)
            ::close(m_dataFolder);
    }
    Q_DISABLE_COPY_MOVE(Builder)

    Builder(const QString &sourceDir, const QString &dataDir, const QString &manifestFile)
        : m_source(QDir::cleanPath(sourceDir)), m_data(QDir::cleanPath(dataDir)),
          m_manifestFile(manifestFile)
    {
    }

    BuildSummary run()
    {
        const QFileInfo source(m_source);
        if (!source.isDir()) {
            m_summary.failure = QDir::toNativeSeparators(m_source) + u": no such folder"_s;
            return m_summary;
        }
        // A data folder inside the source would be copied into itself at every build.
        const QString canonicalSource = source.canonicalFilePath();
        m_canonicalSource = canonicalSource;
        for (QFileInfo above(QFileInfo(m_data).absoluteFilePath());;
             above = QFileInfo(above.absolutePath())) {
            if (above.exists() && above.canonicalFilePath() == canonicalSource) {
                m_summary.failure = QDir::toNativeSeparators(m_data) +
                                    u": the data folder lies in the source folder; build it "
                                    u"elsewhere"_s;
                return m_summary;
            }
            if (above.isRoot() || above.absolutePath() == above.absoluteFilePath())
                break;
        }
        if (!readOutline())
            return m_summary;
        scanTop();
        for (const OutlineNode &node : std::as_const(m_outline.nodes))
            if (!node.indexName.isEmpty() && !m_topicLines.contains(node.indexName)) {
                m_topicLines.insert(node.indexName, node.line);
                m_topicOrder.append(node.indexName);
            }
        std::vector<QList<FolderEntry>> listings(size_t(m_topicOrder.size()));
        ParallelFor(m_topicOrder.size(), [&](qsizetype i) {
            if (m_topFolders.contains(m_topicOrder.at(i)))
                listings[size_t(i)] = ListFolder(sourcePath(m_topicOrder.at(i)));
        });
        for (qsizetype i = 0; i < m_topicOrder.size(); ++i)
            scanTopic(m_topicOrder.at(i), listings[size_t(i)]);
        checkPages();
        if (m_summary.problems.isEmpty()) {
            readManifest();
            makeOutputs();
        }
        if (!m_summary.problems.isEmpty()) {
            std::stable_sort(m_summary.problems.begin(), m_summary.problems.end(),
                             [](const SourceProblem &a, const SourceProblem &b) {
                                 return a.file != b.file ? a.file < b.file : a.line < b.line;
                             });
            return m_summary;
        }
        // A source file that could not be read leaves the build incomplete: nothing of it goes
        // out.
        if (!m_summary.failure.isEmpty())
            return m_summary;
        m_summary.topics = int(m_topicOrder.size());
        write();
        if (m_summary.failure.isEmpty())
            writeManifest();
        return m_summary;
    }

private:
    void problem(const QString &file, int line, const QString &what)
    {
        m_summary.problems.append({file, line, what});
    }

    QString sourcePath(const QString &relative) const { return m_source + u'/' + relative; }

    // A source folder may come from someone else: a link in it must not carry a file from
    // elsewhere on this machine into the data folder, which is handed on in its turn. A link
    // to nothing is left to the reading, which fails.
    bool leadsOut(const QString &relative)
    {
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(QFile::encodeName(sourcePath(relative)).constData(), nullptr), &std::free);
        if (!resolved)
            return false;
        const QString target = QFile::decodeName(resolved.get());
        if (target.startsWith(m_canonicalSource + u'/'))
            return false;
        problem(relative, 1, u"a link that leads out of the source folder: not built"_s);
        return true;
    }

    // A whole source file, or a problem.
    bool readSource(const QString &relative, QByteArray &bytes)
    {
        QFile file(sourcePath(relative));
        const OpenResult opened = OpenRegularFile(file, MaxPageBytes);
        if (!opened.ok()) {
            if (opened.failure == OpenFailure::TooLarge)
                problem(relative, 1, u"larger than 16 MiB"_s);
            else if (opened.failure == OpenFailure::NotRegular)
                problem(relative, 1, u"not a regular file"_s);
            else
                m_summary.failure = opened.errorText;
            return false;
        }
        bytes = file.readAll();
        if (file.error() != QFile::NoError) {
            m_summary.failure =
                QDir::toNativeSeparators(file.fileName()) + u": "_s + file.errorString();
            return false;
        }
        return true;
    }

    bool readOutline()
    {
        if (!QFileInfo(sourcePath(OutlineName)).isFile()) {
            problem(OutlineName, 1,
                    u"the outline of the topics is missing: one node a line, "
                    u"\"index: Czech caption | English caption\" for a topic"_s);
            return false;
        }
        QByteArray bytes;
        if (!readSource(OutlineName, bytes))
            return false;
        m_outlineBytes = bytes;
        m_outline = ReadOutline(bytes, OutlineName);
        m_summary.problems += m_outline.problems;
        return true;
    }

    // Every file below a folder of the source that is copied as it is.
    void copyFolder(const QString &folder, const QString &topic)
    {
        // Hidden files and folders are not listed, nor followed into.
        QDirIterator it(sourcePath(folder), QDir::Files | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files.append(it.next().sliced(m_source.size() + 1));
        files.sort();
        for (const QString &relative : std::as_const(files))
            addCopy(relative, topic);
    }

    void addCopy(const QString &relative, const QString &topic)
    {
        const QFileInfo info(sourcePath(relative));
        if (info.isSymLink() && leadsOut(relative))
            return;
        if (!info.isFile()) {
            problem(relative, 1, u"not a regular file"_s);
            return;
        }
        if (relative.endsWith(u".md")) {
            problem(relative, 1,
                    topic.isEmpty()
                        ? u"a Markdown page outside a topic's folder is not built: name the "
                          u"folder as a topic in contents.txt"_s
                        : u"a Markdown page in a folder inside a topic's folder is not built: "
                          u"pages lie in the topic's folder itself"_s);
            return;
        }
        m_copied.insert(relative);
        m_copiedInOrder.append(relative);
        m_outputs.append({relative, QByteArray(), sourcePath(relative), relative, relative,
                          sourceStamp(relative)});
    }

    void scanTop()
    {
        QSet<QString> topics;
        for (const OutlineNode &node : std::as_const(m_outline.nodes))
            if (!node.indexName.isEmpty())
                topics.insert(node.indexName);
        for (const FolderEntry &entry : ListFolder(m_source)) {
            const QString &name = entry.name;
            if (entry.link && leadsOut(name))
                continue;
            if (name == OutlineName)
                continue;
            if (entry.folder)
                m_topFolders.insert(name);
            else
                m_sourceStamps.insert(name, entry.stamp);
            if (entry.folder) {
                if (!topics.contains(name))
                    copyFolder(name, QString());
                continue;
            }
            if (name == u"title.md" || name == u"title.html" || name == u"nofile.md" ||
                name == u"nofile.html") {
                const QString stem = name.section(u'.', 0, 0);
                if (m_special.contains(stem))
                    problem(name, 1,
                            u"the page is given twice: as "_s + m_special.value(stem) +
                                u" and as "_s + name);
                else
                    m_special.insert(stem, name);
                continue;
            }
            if (name == u"style.css") {
                m_styleSheet = name;
                continue;
            }
            if (name.endsWith(u".tkt")) {
                addCopy(name, QString());
                continue;
            }
            problem(name, 1,
                    u"not a source file: the source folder holds contents.txt, title.md, "
                    u"nofile.md, style.css, test files (.tkt), a folder for each topic and "
                    u"folders copied as they are"_s);
        }
        if (!m_special.contains(u"title"_s))
            problem(u"title.md"_s, 1,
                    u"the title page is missing (title.md, or title.html as it is)"_s);
    }

    void scanTopic(const QString &topic, const QList<FolderEntry> &listing)
    {
        const int line = m_topicLines.value(topic);
        if (!m_topFolders.contains(topic)) {
            problem(OutlineName, line,
                    u"topic "_s + topic + u" has no folder "_s + topic +
                        u"/ beside contents.txt"_s);
            return;
        }
        for (const FolderEntry &entry : listing) {
            const QString &name = entry.name;
            const QString relative = topic + u'/' + name;
            if (entry.link && leadsOut(relative))
                continue;
            if (entry.folder) {
                copyFolder(relative, topic);
                continue;
            }
            SourcePageName pageName;
            QString error;
            switch (ParseSourcePageName(name, pageName, error)) {
            case PageNameKind::NotPage:
                m_sourceStamps.insert(relative, entry.stamp);
                addCopy(relative, topic);
                break;
            case PageNameKind::Bad:
                problem(relative, 1, error);
                break;
            case PageNameKind::Page: {
                const QString document = documentName(topic, pageName.language, pageName.page);
                if (const auto other = m_pageByDocument.constFind(document);
                    other != m_pageByDocument.cend()) {
                    problem(relative, 1,
                            u"the page is given twice: as "_s +
                                m_pages.at(*other).file.section(u'/', -1) + u" and as "_s + name);
                    break;
                }
                m_pageByDocument.insert(document, m_pages.size());
                m_pages.append({relative, topic, pageName, entry.stamp});
                break;
            }
            }
        }
    }

    static QString documentName(const QString &topic, quint8 language, const PageRef &page)
    {
        return DocumentFileName(topic, language, page.kind, page.page, page.description);
    }

    bool pageExists(const QString &topic, quint8 language, const PageRef &page) const
    {
        return m_pageByDocument.contains(documentName(topic, language, page));
    }

    void checkPages()
    {
        for (const PageSource &page : std::as_const(m_pages)) {
            const quint8 other = page.name.language == langCzech ? langEnglish : langCzech;
            const SourcePageName &name = page.name;
            if (!pageExists(page.topic, other, name.page))
                problem(page.file, 1,
                        u"the page is in "_s + LanguageName(name.language) + u" only: "_s +
                            page.topic + u'/' + PageStem(name.page) + u'.' + LanguageSuffix(other) +
                            (name.markdown ? u".md"_s : u".html"_s) + u" is missing"_s);
            if (name.page.description) {
                PageRef plain = name.page;
                plain.description = false;
                if (!pageExists(page.topic, name.language, plain))
                    problem(page.file, 1,
                            u"a description of a page that is not there: "_s + page.topic + u'/' +
                                PageStem(plain) + u'.' + LanguageSuffix(name.language) +
                                u".md is missing"_s);
            } else if (name.page.kind != dk_info && name.page.page > 0) {
                PageRef before = name.page;
                before.page -= 1;
                if (!pageExists(page.topic, name.language, before))
                    problem(page.file, 1,
                            u"page "_s + PageStem(before) +
                                u" is missing, and the program pages only up to a missing "
                                u"page"_s);
            }
        }
        for (const QString &topic : std::as_const(m_topicOrder)) {
            if (!m_topFolders.contains(topic))
                continue;
            const PageRef main;
            if (!pageExists(topic, langCzech, main) && !pageExists(topic, langEnglish, main))
                problem(OutlineName, m_topicLines.value(topic),
                        u"topic "_s + topic + u" has no main page: "_s + topic +
                            u"/main.cz.md and "_s + topic + u"/main.en.md"_s);
        }
    }

    // The address a link of a page is to have in the data folder. `folder` is where the page
    // lies in the source, `topic` its topic (empty for the title page).
    QByteArray rewrite(const QString &file, const QString &folder, const QString &topic,
                       quint8 language, const QByteArray &url, bool picture, int line)
    {
        if (url.isEmpty() || url.startsWith('#') || url.startsWith('?') || HasScheme(url))
            return url;
        qsizetype cut = url.size();
        for (const char c : {'#', '?'})
            if (const qsizetype at = url.indexOf(c); at >= 0)
                cut = std::min(cut, at);
        const QByteArray tail = url.sliced(cut);
        const QString target = QUrl::fromPercentEncoding(url.first(cut));
        const QString written = QString::fromUtf8(url);
        if (target.startsWith(u'/')) {
            problem(file, line,
                    u"'"_s + written +
                        u"' starts at the root of the disk: write it relative to "
                        u"the page"_s);
            return url;
        }
        // A file of the source first: "natural-1.en.md" is a page's file, not a bad page name.
        const QString relative =
            QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
        const bool outside = relative == u".." || relative.startsWith(u"../");
        if (m_pageByFile.isEmpty())
            for (qsizetype i = 0; i < m_pages.size(); ++i)
                m_pageByFile.insert(m_pages.at(i).file, i);
        if (const auto page = m_pageByFile.constFind(relative); page != m_pageByFile.cend()) {
            const PageSource &source = m_pages.at(*page);
            return EncodedPath(documentName(source.topic, source.name.language, source.name.page)) +
                   tail;
        }
        if (m_copied.contains(relative))
            return EncodedPath(relative) + tail;
        if (!picture) {
            QString linkedTopic;
            PageRef page;
            QString error;
            const qsizetype slash = target.indexOf(u'/');
            if (slash < 0 && m_topicLines.contains(target)) {
                linkedTopic = target;
            } else if (slash < 0 && ParsePageStem(target, page, &error)) {
                if (topic.isEmpty()) {
                    problem(file, line,
                            u"'"_s + written +
                                u"' names a page without its topic: write "
                                u"topic/"_s +
                                target);
                    return url;
                }
                linkedTopic = topic;
            } else if (slash > 0 && m_topicLines.contains(target.first(slash))) {
                const QString stem = target.sliced(slash + 1);
                if (ParsePageStem(stem, page, &error)) {
                    linkedTopic = target.first(slash);
                } else {
                    problem(file, line,
                            u"'"_s + written + u"' names no page of topic "_s +
                                target.first(slash) + u": "_s +
                                (error.isEmpty() ? u"a page is main, more-N, natural-N, "
                                                   u"normalized-N, annealed-N, quenched-N or "
                                                   u"tempered-N"_s
                                                 : error));
                    return url;
                }
            }
            if (!error.isEmpty() && linkedTopic.isEmpty()) {
                problem(file, line, u"'"_s + written + u"': "_s + error);
                return url;
            }
            if (!linkedTopic.isEmpty()) {
                if (!pageExists(linkedTopic, language, page)) {
                    problem(file, line,
                            u"a link to a page that is not there: "_s + linkedTopic + u'/' +
                                PageStem(page) + u'.' + LanguageSuffix(language) +
                                u".md is missing"_s);
                    return url;
                }
                return EncodedPath(documentName(linkedTopic, language, page)) + tail;
            }
        }
        if (outside) {
            problem(file, line, u"'"_s + written + u"' leads out of the source folder"_s);
            return url;
        }
        problem(file, line,
                picture ? QString(u"the picture '"_s + written + u"' is missing"_s)
                        : QString(u"a link to no topic, page or file: '"_s + written + u'\''));
        return url;
    }

    // A page's document: a Markdown page rendered, an HTML page as it is.
    bool makePage(const QString &file, const QString &folder, const QString &topic, quint8 language,
                  bool markdown, const QString &fallbackTitle, QByteArray &page)
    {
        QByteArray bytes;
        if (!readSource(file, bytes))
            return false;
        if (!markdown) {
            page = bytes;
            return true;
        }
        const int before = int(m_summary.problems.size());
        const RenderedMarkdown rendered =
            RenderMarkdown(bytes, [&](const QByteArray &url, bool picture, int line) {
                return rewrite(file, folder, topic, language, url, picture, line);
            });
        if (!rendered.valid) {
            problem(file, rendered.invalidLine, u"not UTF-8 text"_s);
            return false;
        }
        if (int(m_summary.problems.size()) != before)
            return false;
        page = HtmlDocument(language == langCzech ? u"cs" : u"en",
                            rendered.heading.isEmpty() ? fallbackTitle : rendered.heading,
                            rendered.body);
        return true;
    }

    void makeOutputs()
    {
        const QByteArray contents = ContentsFileBytes(m_outline.nodes);
        m_outputs.append({u"toc.txt"_s, contents, QString(), OutlineName, QString(), {}});

        for (const QString &stem : {u"title"_s, u"nofile"_s}) {
            const QString file = m_special.value(stem);
            if (file.isEmpty())
                continue;
            QByteArray page;
            if (makePage(file, QString(), QString(), langCzech, file.endsWith(u".md"), u"Tavik"_s,
                         page))
                m_outputs.append({stem + u".html"_s, page, QString(), file, QString(), {}});
        }
        if (m_styleSheet.isEmpty())
            m_outputs.append(
                {u"style.css"_s, BuiltInStyleSheet(), QString(), QString(), QString(), {}});
        else
            m_outputs.append({u"style.css"_s, QByteArray(), sourcePath(m_styleSheet), m_styleSheet,
                              m_styleSheet, sourceStamp(m_styleSheet)});

        QHash<QString, QString> captions;
        for (const OutlineNode &node : std::as_const(m_outline.nodes))
            if (!node.indexName.isEmpty() && !captions.contains(node.indexName + u"|cz")) {
                captions.insert(node.indexName + u"|cz", node.captionCZ);
                captions.insert(node.indexName + u"|en", node.captionEN);
            }
        std::vector<char> kept(size_t(m_pages.size()), 0);
        if (!m_previous.isEmpty())
            ParallelFor(m_pages.size(), [&](qsizetype i) {
                const PageSource &source = m_pages.at(i);
                kept[size_t(i)] = unchangedSince(
                    documentName(source.topic, source.name.language, source.name.page),
                    source.stamp);
            });
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            const PageSource &source = m_pages.at(i);
            const QString name = documentName(source.topic, source.name.language, source.name.page);
            if (kept[size_t(i)]) {
                m_outputs.append(
                    {name, QByteArray(), QString(), source.file, source.file, source.stamp, true});
                ++m_summary.pages;
                continue;
            }
            QByteArray page;
            const QString caption =
                captions.value(source.topic + u'|' + LanguageSuffix(source.name.language));
            if (!makePage(source.file, source.topic, source.topic, source.name.language,
                          source.name.markdown, caption, page))
                continue;
            m_outputs.append({name, page, QString(), source.file, source.file, source.stamp});
            ++m_summary.pages;
        }

        QHash<QString, QString> madeFrom;
        for (const Output &output : std::as_const(m_outputs)) {
            const auto other = madeFrom.constFind(output.name);
            if (other != madeFrom.cend())
                problem(output.madeFrom, 1,
                        u"makes the file "_s + output.name + u" of the data folder, as "_s +
                            *other + u" does"_s);
            else
                madeFrom.insert(output.name, output.madeFrom);
        }
    }

    // Whether the target already holds exactly these bytes.
    static bool SameContent(const QString &target, const QByteArray &bytes)
    {
        QFile file(target);
        if (!OpenRegularFile(file).ok())
            return false;
        return file.readAll() == bytes;
    }

    static constexpr qint64 CopyPiece = 256 * 1024;

    // Whether an open source file and the target hold the same bytes, read piece by piece.
    static bool SameFiles(QFile &source, const QString &target)
    {
        QFile file(target);
        if (!OpenRegularFile(file).ok() || !source.seek(0))
            return false;
        for (;;) {
            const QByteArray a = source.read(CopyPiece);
            const QByteArray b = file.read(CopyPiece);
            if (a != b)
                return false;
            if (a.isEmpty())
                return source.atEnd() && file.atEnd();
        }
    }

    static bool CopyFile(QFile &source, QFile &target, QString &error)
    {
        if (!source.seek(0)) {
            error = source.errorString();
            return false;
        }
        for (;;) {
            const QByteArray piece = source.read(CopyPiece);
            if (source.error() != QFile::NoError) {
                error =
                    QDir::toNativeSeparators(source.fileName()) + u": "_s + source.errorString();
                return false;
            }
            if (piece.isEmpty())
                return true;
            if (target.write(piece) != piece.size())
                return false;
        }
    }

    // The key of everything a page depends on besides its own source: the names of all the
    // source's files (which links and pictures resolve against), the outline (the titles) and
    // the renderer.
    QByteArray manifestKey() const
    {
        // In the order the source was listed in, which is the same for the same names.
        QStringList names = m_copiedInOrder;
        for (const PageSource &page : m_pages)
            names << page.file;
        names << m_special.value(u"title"_s) << m_special.value(u"nofile"_s) << m_styleSheet;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(ManifestVersion);
        hash.addData(CMARK_GFM_VERSION_STRING);
        hash.addData(QFile::encodeName(QFileInfo(m_data).absoluteFilePath()));
        hash.addData(names.join(u'\n').toUtf8());
        hash.addData(m_outlineBytes);
        return hash.result().toHex();
    }

    void readManifest()
    {
        if (m_manifestFile.isEmpty())
            return;
        m_manifestKey = manifestKey();
        // The data folder's files are looked at by their names in it, not walked to from the
        // root each time.
        m_dataFolder = ::open(QFile::encodeName(m_data).constData(), O_RDONLY | O_DIRECTORY);
        if (m_dataFolder < 0)
            return;
        QFile file(m_manifestFile);
        if (!OpenRegularFile(file, 64 * 1024 * 1024).ok())
            return;
        const QByteArray text = file.readAll();
        const QByteArray header = ManifestVersion.toByteArray() + ' ' + m_manifestKey + '\n';
        if (!text.startsWith(header))
            return;
        QByteArrayView rest = QByteArrayView(text).sliced(header.size());
        const auto number = [](QByteArrayView field) { return field.toLongLong(); };
        while (!rest.isEmpty()) {
            qsizetype end = rest.indexOf('\n');
            if (end < 0)
                end = rest.size();
            const QByteArrayView line = rest.first(end);
            rest = rest.sliced(std::min(end + 1, rest.size()));
            QByteArrayView fields[5];
            qsizetype count = 0;
            for (qsizetype start = 0; count < 5 && start <= line.size(); ++count) {
                qsizetype tab = line.indexOf('\t', start);
                if (tab < 0)
                    tab = line.size();
                fields[count] = line.sliced(start, tab - start);
                start = tab + 1;
            }
            if (count != 5)
                continue;
            m_previous.insert(
                QString::fromUtf8(fields[0]),
                {{number(fields[1]), number(fields[2])}, {number(fields[3]), number(fields[4])}});
        }
    }

    // The data folder's file was made by the last build from this very source file, and
    // neither has changed since.
    bool unchangedSince(const QString &name, const FileStamp &source) const
    {
        const auto entry = m_previous.constFind(name);
        return entry != m_previous.cend() && entry->source.size >= 0 && source == entry->source &&
               StampOf(name, m_dataFolder) == entry->output;
    }

    FileStamp sourceStamp(const QString &relative) const
    {
        const auto listed = m_sourceStamps.constFind(relative);
        return listed != m_sourceStamps.cend() ? *listed : StampOf(sourcePath(relative));
    }

    // Only a cache: a build without it compares every file's content instead.
    void writeManifest() const
    {
        if (m_manifestFile.isEmpty())
            return;
        QByteArray text = ManifestVersion.toByteArray() + ' ' + m_manifestKey + '\n';
        for (const Output &output : m_outputs) {
            if (output.source.isEmpty() || output.name.contains(u'\t') ||
                output.name.contains(u'\n'))
                continue;
            const ManifestEntry entry = output.kept
                                            ? m_previous.value(output.name)
                                            : ManifestEntry{sourceStamp(output.source),
                                                            StampOf(m_data + u'/' + output.name)};
            text += output.name.toUtf8() + '\t' + QByteArray::number(entry.source.size) + '\t' +
                    QByteArray::number(entry.source.modified) + '\t' +
                    QByteArray::number(entry.output.size) + '\t' +
                    QByteArray::number(entry.output.modified) + '\n';
        }
        if (QDir().mkpath(QFileInfo(m_manifestFile).path()))
            (void)SaveWholeFile(m_manifestFile, text);
    }

    void write()
    {
        QFileInfo data(m_data);
        if (data.exists() && !data.isDir()) {
            m_summary.failure = QDir::toNativeSeparators(m_data) + u": not a folder"_s;
            return;
        }
        // Every target must be a file or nothing before anything is written.
        for (Output &output : m_outputs) {
            const QString target = m_data + u'/' + output.name;
            if (!output.copyFrom.isEmpty() && unchangedSince(output.name, output.sourceStamp))
                output.kept = true;
            if (!output.kept && !IsRegularFileOrNothing(target)) {
                m_summary.failure = QDir::toNativeSeparators(target) + u": not a regular file"_s;
                return;
            }
        }
        QStringList madeFolders;
        QStringList created;                   // new files, written in place
        QList<QPair<QString, QString>> staged; // temporary file, the file it replaces
        const auto undo = [&] {
            for (const QString &file : std::as_const(created))
                QFile::remove(file);
            for (const auto &[temporary, target] : std::as_const(staged))
                QFile::remove(temporary);
            for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder)
                QDir().rmdir(*folder);
        };
        const auto makeFolder = [&](const QString &folder) {
            QStringList missing;
            for (QString f = folder; !QFileInfo::exists(f); f = QFileInfo(f).path())
                missing.prepend(f);
            for (const QString &f : std::as_const(missing)) {
                if (!QDir().mkdir(f)) {
                    m_summary.failure = QDir::toNativeSeparators(f) + u": cannot make the folder"_s;
                    return false;
                }
                madeFolders.append(f);
            }
            return true;
        };
        if (!makeFolder(m_data))
            return undo();

        const QString stagePrefix =
            u"/.tavik-build-"_s + QString::number(QCoreApplication::applicationPid()) + u'-';
        for (Output &output : m_outputs) {
            const QString target = m_data + u'/' + output.name;
            if (output.kept) {
                ++m_summary.unchanged;
                continue;
            }
            // A copied file is read in pieces: a picture or a film may be large.
            QFile source(output.copyFrom);
            if (!output.copyFrom.isEmpty()) {
                const OpenResult opened = OpenRegularFile(source);
                if (!opened.ok()) {
                    m_summary.failure = opened.errorText;
                    return undo();
                }
            }
            const qint64 size = output.copyFrom.isEmpty() ? output.bytes.size() : source.size();
            const FileStamp existing = StampOf(target);
            if (existing.size == size &&
                (output.copyFrom.isEmpty() ? SameContent(target, output.bytes)
                                           : SameFiles(source, target))) {
                ++m_summary.unchanged;
                continue;
            }
            const QString folder = QFileInfo(target).path();
            if (!makeFolder(folder))
                return undo();
            // A new file is written in its place (and removed again should the build fail);
            // one that replaces another goes to a temporary file first.
            const bool replacing = existing.size >= 0;
            QFile file(replacing ? folder + stagePrefix + QString::number(staged.size()) : target);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_summary.failure =
                    QDir::toNativeSeparators(file.fileName()) + u": "_s + file.errorString();
                return undo();
            }
            if (replacing)
                staged.append({file.fileName(), target});
            else
                created.append(target);
            QString error;
            const bool wrote = output.copyFrom.isEmpty()
                                   ? file.write(output.bytes) == output.bytes.size()
                                   : CopyFile(source, file, error);
            if (!wrote || !file.flush()) {
                m_summary.failure = QDir::toNativeSeparators(target) + u": "_s +
                                    (error.isEmpty() ? file.errorString() : error);
                file.close();
                return undo();
            }
            file.close();
            if (!replacing)
                ++m_summary.written;
        }
        if (staged.isEmpty())
            return;
        // One flush of the whole file system before the renames, so that a crash leaves each
        // replaced file old or new, never empty; a sync of every file would cost more than
        // the build.
        if (const int folder =
                ::open(QFile::encodeName(m_data).constData(), O_RDONLY | O_DIRECTORY);
            folder >= 0) {
            ::syncfs(folder);
            ::close(folder);
        }
        for (qsizetype i = 0; i < staged.size(); ++i) {
            const auto &[temporary, target] = staged.at(i);
            if (std::rename(QFile::encodeName(temporary).constData(),
                            QFile::encodeName(target).constData()) != 0) {
                m_summary.failure = QDir::toNativeSeparators(target) + u": "_s +
                                    QString::fromLocal8Bit(std::strerror(errno));
                for (qsizetype j = i; j < staged.size(); ++j)
                    QFile::remove(staged.at(j).first);
                return;
            }
            ++m_summary.written;
        }
    }

    const QString m_source;
    const QString m_data;
    QString m_canonicalSource; // the source folder after links
    const QString m_manifestFile;
    int m_dataFolder = -1;
    QByteArray m_manifestKey;
    QByteArray m_outlineBytes;
    QHash<QString, FileStamp> m_sourceStamps; // what the listing of the source saw
    QHash<QString, ManifestEntry> m_previous; // data folder file -> what the last build saw
    BuildSummary m_summary;
    Outline m_outline;
    QHash<QString, int> m_topicLines; // index name -> its first line in the outline
    QStringList m_topicOrder;
    QHash<QString, QString> m_special; // "title", "nofile" -> the file given
    QString m_styleSheet;
    QList<PageSource> m_pages;
    QHash<QString, qsizetype> m_pageByDocument; // document file name -> page
    QHash<QString, qsizetype> m_pageByFile;     // source file -> page
    QSet<QString> m_topFolders;
    QSet<QString> m_copied;
    QStringList m_copiedInOrder; // files copied as they are
    QList<Output> m_outputs;
};

} // namespace

BuildSummary BuildReference(const QString &sourceDir, const QString &dataDir,
                            const QString &cacheFolder)
{
    QString manifest;
    if (!cacheFolder.isEmpty()) {
        const QString key =
            QFileInfo(sourceDir).absoluteFilePath() + u'\n' + QFileInfo(dataDir).absoluteFilePath();
        manifest =
            cacheFolder + u'/' +
            QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(24)) +
            u".txt"_s;
    }
    return Builder(sourceDir, dataDir, manifest).run();
}

QString DefaultBuildCacheFolder()
{
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return generic.isEmpty() ? QString() : generic + u"/tavik/build"_s;
}

QString ProblemLine(const QString &sourceDir, const SourceProblem &problem)
{
    return QDir::cleanPath(sourceDir + u'/' + problem.file) + u':' + QString::number(problem.line) +
           u": "_s + problem.what;
}

QByteArray BuiltInStyleSheet()
{
    InitAuthoringResources();
    QFile file(u":/authoring/style.css"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the built-in style sheet is missing from the program");
    return file.readAll();
}

} // namespace tavik
