#include "check_command.h"

#include "contents/contents.h"
#include "contents/document_path.h"
#include "core/support_unit.h"
#include "fileio/regular_file.h"
#include "jpeg/jpeg_loader.h"
#include "json_text.h"
#include "record_stream.h"
#include "search/html_text.h"
#include "search/reachable_documents.h"
#include "testfile/test_file.h"
#include "testinglogic/testing_logic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

// Lines reported per source (the contents file, each test file); the rest are counted. A file
// of junk must not bury the report.
constexpr qint64 MaxLinesPerSource = 100;
// Records read at a time from a test file: bounded memory whatever the file's size.
constexpr qsizetype RecordBatch = 64;

constexpr quint8 Languages[] = {langCzech, langEnglish};
constexpr TDocKind PagedKinds[] = {dk_X, dk_A, dk_B, dk_C, dk_D, dk_E};

QString LanguageName(quint8 language)
{
    return language == langCzech ? u"Czech"_s : u"English"_s;
}

// Texts and names from a file as a report shows them: quoted, anything that a terminal could
// take for a control escaped, and a runaway one cut short.
constexpr qsizetype MaxShownCharacters = 200;

QString Quoted(const QString &text)
{
    return TerminalText(text, true, MaxShownCharacters);
}

// A document's name as the place of a problem.
QString ShownName(const QString &name)
{
    return TerminalText(name, false, MaxShownCharacters);
}

QString AnswerLetter(int slot)
{
    return u"answer ("_s + QChar(u'a' + slot) + u')';
}

class Checker
{
public:
    Checker(const CheckOptions &options, const Console &console)
        : m_console(console), m_dataDir(QDir::cleanPath(QDir(options.dataDir).absolutePath())),
          m_canonicalDataDir(CanonicalFolder(m_dataDir)), m_contentsName(options.contentsName),
          m_documents(m_dataDir), m_images(m_dataDir + u'/')
    {
    }

    int run(const QStringList &testFiles)
    {
        const QString contentsPath = m_dataDir + u'/' + m_contentsName;
        if (!QFileInfo::exists(contentsPath)) {
            m_console.error(ToolName + u": contents file not found: "_s +
                            QDir::toNativeSeparators(contentsPath));
            return ExitFileError;
        }
        if (!checkContents(contentsPath))
            return ExitFileError;
        checkTitle();
        flush(u"documents"_s);
        if (testFiles.isEmpty())
            checkTestFile(m_dataDir + u"/qtest.tkt"_s);
        for (const QString &testFile : testFiles)
            checkTestFile(testFile);

        if (m_problems == 0)
            return ExitOk;
        m_console.error(ToolName + u": "_s + QString::number(m_problems) +
                        (m_problems == 1 ? u" problem found"_s : u" problems found"_s));
        return ExitProblems;
    }

private:
    // ---- reporting -------------------------------------------------------------------------

    void report(const QString &source, const QString &where, const QString &what)
    {
        ++m_problems;
        qint64 &lines = m_linesBySource[source];
        if (++lines <= MaxLinesPerSource)
            m_console.print(where + u": "_s + what);
    }

    // "N more problems not listed" for each source that went over its share.
    void flush(const QString &source)
    {
        const qint64 lines = m_linesBySource.value(source);
        if (lines > MaxLinesPerSource)
            m_console.print(source + u": "_s + QString::number(lines - MaxLinesPerSource) +
                            u" more problems not listed"_s);
    }

    // A path as the report names it: below the data folder relative to it, else as given.
    QString shown(const QString &path) const
    {
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (absolute.startsWith(m_dataDir + u'/'))
            return absolute.mid(m_dataDir.size() + 1);
        return QDir::toNativeSeparators(path);
    }

    // ---- the contents file and the documents ------------------------------------------------

    bool checkContents(const QString &contentsPath)
    {
        const QString source = m_contentsName;
        ContentsListener listener;
        listener.skipped = [&](const SkippedLine &line) {
            // An empty line is a harmless separator; everything else was meant as a topic.
            if (line.reason == SkipReason::EmptyLine)
                return;
            report(source, source + u':' + QString::number(line.lineNumber),
                   u"line skipped: "_s + SkipReasonText(line.reason) + u": "_s +
                       Quoted(line.excerpt));
        };
        listener.orphaned = [&](const OrphanTopic &orphan) {
            report(source, source + u':' + QString::number(orphan.lineNumber),
                   u"topic "_s + Quoted(orphan.record ? orphan.record->IndexName : QString()) +
                       u" of depth "_s + QString::number(orphan.depth) +
                       u" has no topic of depth "_s + QString::number(orphan.depth - 1) +
                       u" above it; it is shown at the top level, "_s +
                       (orphan.placedFirst ? u"first"_s : u"last"_s));
        };
        const ContentsReadResult read =
            ReadContentsFile(contentsPath, langEnglish, m_dataDir, listener);
        if (!read.ok) {
            m_console.error(ToolName + u": "_s + read.errorText);
            return false;
        }

        ForEachNode(read.topics, [&](const ContentsNode &node, int) {
            const TNodeRecord &r = node.record;
            const QString topic = source + u": topic "_s + Quoted(r.IndexName);
            if (r.CaptionCZ.trimmed().isEmpty())
                report(source, topic, u"no Czech caption"_s);
            if (r.CaptionEN.trimmed().isEmpty())
                report(source, topic, u"no English caption"_s);
            if (r.IndexName != u"none" && !m_indexNameSet.contains(r.IndexName)) {
                m_indexNameSet.insert(r.IndexName);
                m_indexNames << r.IndexName;
            }
        });
        flush(source);

        for (const QString &indexName : std::as_const(m_indexNames)) {
            if (!folderOfTopicInside(indexName)) {
                report(u"documents"_s, u"topic "_s + Quoted(indexName),
                       u"the index name leads outside the data folder, so none of its documents "
                       u"is shown"_s);
                continue;
            }
            for (const quint8 language : Languages)
                checkTopic(indexName, language);
        }
        checkDocumentTexts();
        return true;
    }

    // Every document a reader can reach must be text the panels and the search can read: in
    // an encoding that holds all its bytes, and HTML the parser does not have to guess at.
    void checkDocumentTexts()
    {
        const ReachableDocuments reachable = ListReachableDocuments(m_dataDir, m_contentsName);
        QStringList files;
        for (const ReachableDocument &document : reachable.documents)
            files << document.file;
        if (m_documents.contains(u"title.html"_s))
            files << u"title.html"_s;
        for (const QString &name : std::as_const(files)) {
            QFile file(m_dataDir + u'/' + name);
            if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
                document(name, u"cannot be read: "_s + file.errorString());
                continue;
            }
            const DocumentText text =
                ExtractDocumentText(file.read(std::min<qint64>(file.size(), MaxDocumentBytes) + 1));
            for (const QString &problem : text.problems)
                document(name, problem);
            // A screen reader says nothing of a picture but its alt text.
            for (const DocumentPicture &picture : text.pictures) {
                if (picture.alt.isEmpty())
                    document(name, u"picture "_s + picture.source + u" has no alt text"_s);
            }
        }
    }

    // Whether a name below the data folder is one the program could look for, of any topic:
    // then a file of one topic is not taken for a stray page of another whose name it happens
    // to begin with. Looked up by taking the name apart, so that nothing is held per document.
    bool isDocumentName(QStringView name) const
    {
        if (!name.endsWith(u".html"))
            return false;
        const QStringView base = name.chopped(5);
        const auto language = [](QStringView code) { return code == u"CZ" || code == u"EN"; };
        for (const bool description : {false, true}) {
            if (description && !base.endsWith(u'P'))
                continue;
            const QStringView stem = description ? base.chopped(1) : base;
            // The main page: index name + language.
            if (stem.size() >= 2 && language(stem.last(2)) &&
                m_indexNameSet.contains(stem.chopped(2).toString()))
                return true;
            // A page: index name + language + kind letter + page digit.
            if (stem.size() >= 4 && PageDigits.contains(stem.back()) &&
                QStringView(u"XABCDE").contains(stem.at(stem.size() - 2)) &&
                language(stem.sliced(stem.size() - 4, 2)) &&
                m_indexNameSet.contains(stem.chopped(4).toString()))
                return true;
        }
        return false;
    }

    // Whether the folder the topic's documents are in lies inside the data folder, after links
    // and "..": a name like "../../tmp/x" would otherwise be counted from elsewhere.
    bool folderOfTopicInside(const QString &indexName) const
    {
        const QString first = DocumentFileName(indexName, langEnglish, dk_info, 0, false);
        const QString folder = first.left(first.lastIndexOf(u'/') + 1);
        if (folder.isEmpty())
            return true;
        const QString full = m_dataDir + u'/' + folder;
        const QString canonical = CanonicalFolder(full);
        if (canonical.isEmpty()) {
            // Not there: judge the name as written.
            const QString clean = QDir::cleanPath(full);
            return clean.startsWith(m_dataDir + u'/');
        }
        return canonical == m_canonicalDataDir ||
               IsInsideCanonicalFolder(canonical, m_canonicalDataDir);
    }

    void document(const QString &name, const QString &what)
    {
        report(u"documents"_s, ShownName(name), what);
    }

    // A main page or the first page of a kind that is a file but lies outside the data folder
    // through a link: the program counts it as missing; say why.
    QString missingBecause(const QString &name) const
    {
        const QString full = m_dataDir + u'/' + name;
        if (QFileInfo(full).isFile() && !IsInsideCanonicalFolder(full, m_canonicalDataDir))
            return u" (a link leads it outside the data folder)"_s;
        return QString();
    }

    void checkTopic(const QString &indexName, quint8 language)
    {
        const QString topic = u"topic "_s + Quoted(indexName);
        const QString mainPage = DocumentFileName(indexName, language, dk_info, 0, false);
        const QString mainDescription = DocumentFileName(indexName, language, dk_info, 0, true);
        const bool mainExists = m_documents.contains(mainPage);
        if (!mainExists)
            document(mainPage, u"missing: the "_s + LanguageName(language) + u" main page of "_s +
                                   topic + missingBecause(mainPage));
        if (!mainExists && m_documents.contains(mainDescription))
            document(mainDescription,
                     u"description of a page that does not exist ("_s + ShownName(mainPage) + u')');

        for (const TDocKind kind : PagedKinds) {
            const qint32 count = CountDocuments(m_documents, indexName, language, kind);
            checkPagesOfKind(indexName, language, kind, count);
        }
    }

    // Walks the files named like pages of the kind (the sorted listing holds them together):
    // pages past a gap, descriptions without their page, and names no paging reaches (a 37th
    // page "…A10", "…AZ1", or a digit the program does not use, "…Aa"). The cost is the files
    // there are, not the pages there could be.
    void checkPagesOfKind(const QString &indexName, quint8 language, TDocKind kind, qint32 count)
    {
        const QString first = DocumentFileName(indexName, language, kind, 0, false);
        const qsizetype cut = first.size() - QStringView(u"0.html").size();
        const QString prefix = first.left(cut); // "steels/steel1ENA"
        const qsizetype slash = prefix.lastIndexOf(u'/');
        const QString folder = slash < 0 ? QString() : prefix.left(slash + 1);
        const QString stem = prefix.mid(slash + 1);
        const QString gap = DocumentFileName(indexName, language, kind, count, false);
        const QString hidden = u"hidden behind a gap: "_s + ShownName(gap) +
                               u" is missing, so paging stops after "_s + QString::number(count) +
                               (count == 1 ? u" page"_s : u" pages"_s);
        if (count == 0 && !missingBecause(first).isEmpty())
            document(first, u"not counted: a link leads it outside the data folder"_s);

        const QStringList &entries = listing(folder);
        for (auto it = std::lower_bound(entries.begin(), entries.end(), stem);
             it != entries.end() && it->startsWith(stem); ++it) {
            const QString &entry = *it;
            if (!entry.endsWith(u".html"))
                continue;
            const QString name = folder + entry;
            const QStringView suffix = QStringView(entry).sliced(stem.size()).chopped(5);
            const bool description = suffix.size() == 2 && suffix.back() == u'P';
            const qsizetype page =
                (suffix.size() == 1 || description) ? PageDigits.indexOf(suffix.front()) : -1;
            if (page >= 0) {
                if (!m_documents.contains(name))
                    continue; // a link out of the folder: reported where it is counted
                if (!description) {
                    if (page >= count)
                        document(name, hidden);
                    continue;
                }
                const QString pageName = folder + stem + suffix.front() + u".html"_s;
                if (!m_documents.contains(pageName))
                    document(name, u"description of a page that does not exist ("_s +
                                       ShownName(pageName) + u')');
                else if (page >= count)
                    document(name, hidden);
                continue;
            }
            if (isDocumentName(name))
                continue;
            QStringView digits = suffix;
            if (digits.size() > 1 && digits.endsWith(u'P'))
                digits.chop(1);
            const bool pageLike = !digits.isEmpty() && digits.size() <= 2 &&
                                  std::all_of(digits.begin(), digits.end(),
                                              [](QChar c) { return c.isLetterOrNumber(); });
            if (!pageLike)
                continue;
            document(name, count == qint32(PageDigits.size())
                               ? u"a page past the 36th: only pages 0-9 and A-Z can be shown"_s
                               : u"not a page name: pages are numbered 0-9, then A-Z, so no "
                                 u"paging reaches it"_s);
        }
    }

    // The sorted names of the files in a folder below the data folder; none for a folder that
    // lies outside it.
    const QStringList &listing(const QString &folder)
    {
        auto it = m_listings.find(folder);
        if (it == m_listings.end()) {
            const QString full = m_dataDir + u'/' + folder;
            const QString canonical = CanonicalFolder(full);
            QStringList entries;
            if (canonical == m_canonicalDataDir ||
                IsInsideCanonicalFolder(canonical, m_canonicalDataDir))
                entries = QDir(full).entryList(QDir::Files | QDir::Hidden);
            std::sort(entries.begin(), entries.end());
            it = m_listings.insert(folder, entries);
        }
        return *it;
    }

    void checkTitle()
    {
        if (!m_documents.contains(u"title.html"_s))
            report(u"documents"_s, u"title.html"_s, u"missing: a panel without a topic shows it"_s);
    }

    // ---- test files --------------------------------------------------------------------------

    void checkTestFile(const QString &path)
    {
        const QString source = shown(path);
        TestFileRecordStream stream(path);
        if (!stream.open()) {
            report(source, source,
                   !stream.missing() ? u"cannot be read: "_s + stream.errorText()
                                     : u"test file not found"_s);
            return;
        }
        if (stream.recordCount() == 0) {
            report(source, source,
                   u"holds no whole question ("_s +
                       (stream.trailingBytes() == 0
                            ? u"empty file"_s
                            : QString::number(stream.trailingBytes()) + u" bytes"_s) +
                       u"), so the testing window cannot load it"_s);
            return;
        }
        if (stream.trailingBytes() > 0)
            report(source, source,
                   QString::number(stream.trailingBytes()) +
                       u" bytes after the last whole question are ignored"_s);

        std::vector<TQuestionRecord> batch;
        for (;;) {
            if (!stream.readBatch(batch, RecordBatch)) {
                report(source, source, u"cannot be read: "_s + stream.errorText());
                break;
            }
            if (batch.empty())
                break;
            for (size_t i = 0; i < batch.size(); ++i)
                checkQuestion(source, stream.batchStart() + qint64(i) + 1, batch[i]);
        }
        flush(source);
    }

    void checkQuestion(const QString &source, qint64 number, const TQuestionRecord &record)
    {
        const QString where = source + u": question "_s + QString::number(number);
        const auto problem = [&](const QString &what) { report(source, where, what); };

        static const TQuestionRecord empty{};
        if (QuestionRecordBytes(record) == QuestionRecordBytes(empty)) {
            problem(u"empty question"_s);
            return;
        }
        // Emptiness of a text is its first byte; nothing needs decoding for that.
        const auto hasText = [](const TTextBuffer &buffer) { return buffer[0] != 0; };
        if (!hasText(record.TextCZ))
            problem(u"no Czech question text"_s);
        if (!hasText(record.TextEN))
            problem(u"no English question text"_s);
        bool anyAnswer = false;
        for (int i = 0; i < QuestionSlots; ++i) {
            const bool cz = hasText(record.AnswersCZ[i]);
            const bool en = hasText(record.AnswersEN[i]);
            anyAnswer = anyAnswer || cz || en;
            if (cz && !en)
                problem(AnswerLetter(i) + u" has a Czech text but no English one"_s);
            if (en && !cz)
                problem(AnswerLetter(i) + u" has an English text but no Czech one"_s);
            const quint8 flag = record.Correct[i];
            if (flag > 1)
                problem(AnswerLetter(i) + u": flag byte "_s + QString::number(flag) +
                        u" is neither 0 nor 1; the test counts it as a correct answer that "
                        u"can never be found"_s);
            else if (flag == 1 && !cz && !en)
                problem(AnswerLetter(i) + u" is marked correct but has no text"_s);
        }
        if (!anyAnswer)
            problem(u"no answers"_s);

        std::array<bool, QuestionSlots> present{};
        std::array<QString, QuestionSlots> resolved;
        for (int k = 0; k < QuestionSlots; ++k) {
            const QString name = DecodeWindows1250(ShortStringToString(record.Images[k]));
            if (name.isEmpty())
                continue;
            const TImageLocation location = m_images.locate(name);
            resolved[size_t(k)] = location.path;
            present[size_t(k)] = location.status == TImageLocation::Present;
            const QString image = u"image "_s + QString::number(k + 1) + u' ' + Quoted(name);
            switch (location.status) {
            case TImageLocation::Present:
            case TImageLocation::NoName:
                break;
            case TImageLocation::NameLeaves:
                problem(image + u": the name leaves the data folder, so it is never shown"_s);
                break;
            case TImageLocation::LinkLeaves:
                problem(image + u": a link leads it outside the data folder, so it is never "
                                u"shown"_s);
                break;
            case TImageLocation::Missing:
                problem(image + u": file is missing"_s);
                break;
            }
            if (!present[size_t(k)])
                continue;
            const QString error = decodeError(resolved[size_t(k)]);
            if (!error.isEmpty())
                problem(image + u": cannot be decoded: "_s + error);
        }
        const TQuestionLayout layout = ComputeQuestionLayout(present);
        if (!layout.inOrder) {
            int missing = 1;
            while (present[size_t(missing - 1)])
                ++missing;
            problem(u"gap in the images: image "_s + QString::number(missing) +
                    u" is not there but image "_s + QString::number(layout.ImageCount) +
                    u" is, so the test shows no image for this question"_s);
        }
    }

    // The loader's message for a file, decoded once however many questions use it.
    QString decodeError(const QString &path)
    {
        auto it = m_decoded.find(path);
        if (it == m_decoded.end()) {
            const JpegResult result = LoadJpegForSlot(path);
            it = m_decoded.insert(
                path,
                result.ok() ? QString() : (result.error.isEmpty() ? u"no image"_s : result.error));
        }
        return *it;
    }

    const Console &m_console;
    const QString m_dataDir;
    const QString m_canonicalDataDir;
    const QString m_contentsName;
    DocumentDirectory m_documents;
    // The data folder resolved once for the pictures of every question checked.
    const TImageLocator m_images;
    QStringList m_indexNames;
    QSet<QString> m_indexNameSet;
    QHash<QString, QStringList> m_listings;
    QHash<QString, QString> m_decoded;
    QHash<QString, qint64> m_linesBySource;
    qint64 m_problems = 0;
};

} // namespace

int CheckCommand(const CheckOptions &options, const Console &console)
{
    Checker checker(options, console);
    return checker.run(options.testFiles);
}
