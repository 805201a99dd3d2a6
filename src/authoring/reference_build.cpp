#include "authoring/reference_build.h"

#include "authoring/markdown_page.h"
#include "authoring/outline.h"
#include "authoring/page_names.h"
#include "contents/document_path.h"
#include "fileio/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

struct PageSource {
    QString file; // relative to the source folder
    QString topic;
    SourcePageName name;
};

// A file of the data folder and where its content comes from.
struct Output {
    QString name;     // relative to the data folder
    QByteArray bytes; // the content, or
    QString copyFrom; // the source file copied as it is
    QString madeFrom; // the source file it is made from, for the problems
};

bool IsHidden(const QString &name)
{
    return name.startsWith(u'.');
}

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

class Builder
{
public:
    Builder(const QString &sourceDir, const QString &dataDir)
        : m_source(QDir::cleanPath(sourceDir)), m_data(QDir::cleanPath(dataDir))
    {
    }

    BuildSummary run()
    {
        const QFileInfo source(m_source);
        if (!source.isDir()) {
            m_summary.failure = QDir::toNativeSeparators(m_source) + u": no such folder"_s;
            return m_summary;
        }
        if (!readOutline())
            return m_summary;
        scanTop();
        for (const OutlineNode &node : std::as_const(m_outline.nodes))
            if (!node.indexName.isEmpty() && !m_topicLines.contains(node.indexName)) {
                m_topicLines.insert(node.indexName, node.line);
                m_topicOrder.append(node.indexName);
            }
        for (const QString &topic : std::as_const(m_topicOrder))
            scanTopic(topic);
        checkPages();
        if (m_summary.problems.isEmpty())
            makeOutputs();
        if (!m_summary.problems.isEmpty()) {
            std::stable_sort(m_summary.problems.begin(), m_summary.problems.end(),
                             [](const SourceProblem &a, const SourceProblem &b) {
                                 return a.file != b.file ? a.file < b.file : a.line < b.line;
                             });
            return m_summary;
        }
        m_summary.topics = int(m_topicOrder.size());
        write();
        return m_summary;
    }

private:
    void problem(const QString &file, int line, const QString &what)
    {
        m_summary.problems.append({file, line, what});
    }

    QString sourcePath(const QString &relative) const { return m_source + u'/' + relative; }

    // A whole source file, or a problem.
    bool readSource(const QString &relative, QByteArray &bytes)
    {
        QFile file(sourcePath(relative));
        const OpenResult opened = OpenRegularFile(file, MaxPageBytes);
        if (!opened.ok()) {
            if (opened.failure == OpenFailure::TooLarge)
                problem(relative, 1, u"larger than 16 MiB"_s);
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
        m_outputs.append({relative, QByteArray(), sourcePath(relative), relative});
    }

    void scanTop()
    {
        QSet<QString> topics;
        for (const OutlineNode &node : std::as_const(m_outline.nodes))
            if (!node.indexName.isEmpty())
                topics.insert(node.indexName);
        const QFileInfoList entries = QDir(m_source).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (IsHidden(name) || name == OutlineName)
                continue;
            if (entry.isDir()) {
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

    void scanTopic(const QString &topic)
    {
        const int line = m_topicLines.value(topic);
        if (!QFileInfo(sourcePath(topic)).isDir()) {
            problem(OutlineName, line,
                    u"topic "_s + topic + u" has no folder "_s + topic +
                        u"/ beside contents.txt"_s);
            return;
        }
        const QFileInfoList entries =
            QDir(sourcePath(topic))
                .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (IsHidden(name))
                continue;
            const QString relative = topic + u'/' + name;
            if (entry.isDir()) {
                copyFolder(relative, topic);
                continue;
            }
            SourcePageName pageName;
            QString error;
            switch (ParseSourcePageName(name, pageName, error)) {
            case PageNameKind::NotPage:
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
                m_pageByFile.insert(relative, m_pages.size());
                m_pages.append({relative, topic, pageName});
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
            if (!QFileInfo(sourcePath(topic)).isDir())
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
        m_outputs.append({u"toc.txt"_s, contents, QString(), OutlineName});

        for (const QString &stem : {u"title"_s, u"nofile"_s}) {
            const QString file = m_special.value(stem);
            if (file.isEmpty())
                continue;
            QByteArray page;
            if (makePage(file, QString(), QString(), langCzech, file.endsWith(u".md"), u"Tavik"_s,
                         page))
                m_outputs.append({stem + u".html"_s, page, QString(), file});
        }
        if (m_styleSheet.isEmpty())
            m_outputs.append({u"style.css"_s, BuiltInStyleSheet(), QString(), QString()});
        else
            m_outputs.append(
                {u"style.css"_s, QByteArray(), sourcePath(m_styleSheet), m_styleSheet});

        QHash<QString, QString> captions;
        for (const OutlineNode &node : std::as_const(m_outline.nodes))
            if (!node.indexName.isEmpty() && !captions.contains(node.indexName + u"|cz"))
                captions.insert(node.indexName + u"|cz", node.captionCZ),
                    captions.insert(node.indexName + u"|en", node.captionEN);
        for (const PageSource &source : std::as_const(m_pages)) {
            QByteArray page;
            const QString caption =
                captions.value(source.topic + u'|' + LanguageSuffix(source.name.language));
            if (!makePage(source.file, source.topic, source.topic, source.name.language,
                          source.name.markdown, caption, page))
                continue;
            m_outputs.append({documentName(source.topic, source.name.language, source.name.page),
                              page, QString(), source.file});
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
        const QFileInfo info(target);
        if (!info.isFile() || info.size() != bytes.size())
            return false;
        QFile file(target);
        if (!OpenRegularFile(file).ok())
            return false;
        return file.readAll() == bytes;
    }

    void write()
    {
        QFileInfo data(m_data);
        if (data.exists() && !data.isDir()) {
            m_summary.failure = QDir::toNativeSeparators(m_data) + u": not a folder"_s;
            return;
        }
        // Every target must be a file or nothing before anything is written.
        for (const Output &output : std::as_const(m_outputs)) {
            const QString target = m_data + u'/' + output.name;
            if (!IsRegularFileOrNothing(target)) {
                m_summary.failure = QDir::toNativeSeparators(target) + u": not a regular file"_s;
                return;
            }
        }
        QStringList madeFolders;
        QList<QPair<QString, QString>> staged; // temporary file, target
        const auto undo = [&] {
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
        for (const Output &output : std::as_const(m_outputs)) {
            const QString target = m_data + u'/' + output.name;
            QByteArray bytes = output.bytes;
            if (!output.copyFrom.isEmpty()) {
                QFile source(output.copyFrom);
                const OpenResult opened = OpenRegularFile(source);
                if (!opened.ok()) {
                    m_summary.failure = opened.errorText;
                    return undo();
                }
                bytes = source.readAll();
            }
            if (SameContent(target, bytes)) {
                ++m_summary.unchanged;
                continue;
            }
            const QString folder = QFileInfo(target).path();
            if (!makeFolder(folder))
                return undo();
            QFile temporary(folder + stagePrefix + QString::number(staged.size()));
            if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                temporary.write(bytes) != bytes.size() || !temporary.flush()) {
                m_summary.failure =
                    QDir::toNativeSeparators(target) + u": "_s + temporary.errorString();
                temporary.close();
                temporary.remove();
                return undo();
            }
            temporary.close();
            staged.append({temporary.fileName(), target});
        }
        if (staged.isEmpty())
            return;
        // One flush of the whole file system before the renames, so that a crash leaves each
        // file old or new, never empty; a sync of every file would cost more than the build.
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
    BuildSummary m_summary;
    Outline m_outline;
    QHash<QString, int> m_topicLines; // index name -> its first line in the outline
    QStringList m_topicOrder;
    QHash<QString, QString> m_special; // "title", "nofile" -> the file given
    QString m_styleSheet;
    QList<PageSource> m_pages;
    QHash<QString, qsizetype> m_pageByDocument; // document file name -> page
    QHash<QString, qsizetype> m_pageByFile;     // source file -> page
    QSet<QString> m_copied;                     // files copied as they are
    QList<Output> m_outputs;
};

} // namespace

BuildSummary BuildReference(const QString &sourceDir, const QString &dataDir)
{
    return Builder(sourceDir, dataDir).run();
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
