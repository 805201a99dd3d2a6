#pragma once

// The contents file: a list of topics, one line each, read into a tree of plain records.
// No widgets here, so the main window, the tests and the command-line data checker all read
// contents files through this one piece of code.
//
// The file is single-byte Windows-1250 text. Lines end with LF or CR LF; any other CR is
// dropped; a last line without a line end counts. A line is
//   - a comment when its first byte is '%';
//   - a topic line: level code TAB index name TAB Czech caption TAB English caption, where
//     the English caption is the whole rest of the line, further TABs included; fields are
//     taken as written, only the level code must be a whole decimal number (optional sign,
//     blanks around it allowed, within 32 bits); the depth is the code / 10, truncated
//     towards zero, and must be 1 to 5;
//   - anything else, which is skipped.
// The current topic of a depth is the last one read at that depth, until a shallower one is
// read. A topic of depth d hangs under the current topic of depth d - 1, or at the top level
// when there is none (an orphan); it goes first among its siblings when depth d has no
// current topic, last otherwise. In a well-ordered file that is simply file order; an orphan
// goes above everything read so far or below it.

#include "core/support_unit.h"
#include "fileio/regular_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QIODevice;

namespace tavik
{

// The regular files of one folder, listed once: a set of names, and for every name of the form
// stem + kind letter + page digit + ".html" the page bits of its stem, so that all six page
// counts of a topic come from one lookup.
class FolderListing
{
public:
    // Bit p of kind k (0 dk_X, 1 dk_A ... 5 dk_E): stem + letter + PageDigits[p] + ".html" exists.
    using PageBits = std::array<quint64, 6>;

    // An empty listing when the folder cannot be read or lies outside the data folder (in its
    // canonical form) after links and ".."; names that are links leading outside are left out.
    FolderListing(const QString &folderPath, const QString &canonicalDataDir);

    bool contains(QByteArrayView name) const;
    PageBits pages(QByteArrayView stem) const;
    // Every name listed, in the order the system gave them.
    void forEachName(const std::function<void(QByteArrayView)> &visit) const;
    // Makes the page bits of every stem at once, for a listing made in advance on a worker:
    // a reading then finds each topic's counts with one look-up instead of going through all
    // the names. Not to be called while another thread uses the listing.
    void preparePages() const;
    bool pagesPrepared() const { return m_pagesMade; }

    // The folder was read to its end (an empty listing of one that could not be read is not).
    bool complete() const { return m_complete; }
    // Some names were taken for files only after following them (links, or names whose type
    // the system did not give): where they lead can change while the folder itself does not.
    bool followedNames() const { return m_followedNames; }

private:
    // The names themselves, one after another; the set holds views into it.
    QByteArray m_buffer;
    std::vector<std::pair<qsizetype, qsizetype>> m_entries; // offset and length of each name
    // Made at the first question: a reading of the contents file only goes through the names.
    mutable std::unordered_set<std::string_view> m_names;
    mutable bool m_namesMade = false;
    // Made at the first question too.
    mutable std::unordered_map<std::string_view, PageBits> m_pages;
    mutable bool m_pagesMade = false;
    bool m_complete = false;
    bool m_followedNames = false;
};

// The six page counts of a topic, dk_X ... dk_E.
using PageCounts = std::array<qint32, 6>;

// Existence of document files below a data folder, answered from one listing of each folder
// asked about. A folder is listed at its first question and then kept for the object's
// lifetime (copies share the listings), so make one per reading of the contents file. Names are
// compared exactly (case-sensitive); a name exists when it is a regular file or a link to one,
// which is what a probe of each file would say, and when it lies inside the data folder after
// resolving links and "..": an index name that climbs out of the folder names no document.
class DocumentDirectory
{
public:
    // A listing of the data folder made in advance (EarlyListing::take), asked for when the
    // folder is first needed; when it gives none, the folder is listed then.
    using ListingInAdvance = std::function<std::shared_ptr<const FolderListing>()>;

    // dataDir: the data folder, with or without a trailing '/'.
    explicit DocumentDirectory(const QString &dataDir, ListingInAdvance listedDataDir = {});

    // relativeName: a '/'-separated path below the data folder, "steel1CZA0.html" or
    // "steels/steel1CZA0.html".
    bool contains(const QString &relativeName) const;

    // The number of pages of each kind of a topic in a language: the unbroken run of existing
    // pages from page 0, at most 36 (the page digits). One lookup.
    PageCounts pageCounts(const QString &indexName, quint8 language) const;
    // One of them; 0 for dk_none and dk_info.
    qint32 countPages(const QString &indexName, quint8 language, TDocKind kind) const;
    // The counts of many records at once (as CountAllDocuments), from one pass over each folder
    // their pages are in.
    void countAll(const std::vector<TNodeRecord *> &records, quint8 language) const;

    // Names and topics looked up, and passes over folders made, so far.
    qint64 lookups() const { return m_lookups; }
    int listings() const { return int(m_folders.size()) + m_passes; }

private:
    const FolderListing &folder(const QString &relativeFolder) const;
    // The data folder's listing when there is one already (made in advance, or asked before).
    const FolderListing *listedTop() const;
    void stemOf(const QString &indexName, quint8 language, QString &relativeFolder,
                QByteArray &stem) const;

    QString m_dataDir;
    QString m_canonicalDataDir;
    mutable QHash<QString, std::shared_ptr<const FolderListing>> m_folders;
    // The data folder itself, which nearly every topic asks about.
    mutable std::shared_ptr<const FolderListing> m_top;
    mutable ListingInAdvance m_inAdvance;
    mutable QByteArray m_scratch;
    mutable qint64 m_lookups = 0;
    mutable int m_passes = 0;
};

// documents.countPages(indexName, language, kind).
qint32 CountDocuments(const DocumentDirectory &documents, const QString &indexName, quint8 language,
                      TDocKind kind);

// Fills the six counts of a record: all 0 for the index name "none" (exactly; nothing is
// looked up), otherwise the page counts of dk_X, dk_A ... dk_E.
void CountAllDocuments(TNodeRecord &record, const DocumentDirectory &documents, quint8 language);

// One topic and its subtopics.
struct ContentsNode {
    TNodeRecord record;
    std::vector<ContentsNode *> children;
};
using ContentsNodes = std::vector<ContentsNode *>;

// The topics of a contents file. It owns every node, in a few blocks rather than one
// allocation each; nodes never move once made, so pointers to them and their records stay
// valid as long as the tree. Indexing and iterating go over the top-level topics.
class ContentsTree
{
public:
    ContentsTree() = default;
    ContentsTree(ContentsTree &&) noexcept = default;
    ContentsTree &operator=(ContentsTree &&) noexcept = default;
    Q_DISABLE_COPY(ContentsTree)

    // A new node, not yet in the tree.
    ContentsNode *make();

    ContentsNodes &topLevel() { return m_top; }
    const ContentsNodes &topLevel() const { return m_top; }
    size_t size() const { return m_top.size(); }
    bool empty() const { return m_top.empty(); }
    ContentsNode *operator[](size_t i) const { return m_top[i]; }
    ContentsNodes::const_iterator begin() const { return m_top.begin(); }
    ContentsNodes::const_iterator end() const { return m_top.end(); }
    void clear();

private:
    std::vector<std::unique_ptr<ContentsNode[]>> m_blocks;
    size_t m_lastBlockSize = 0;
    size_t m_usedInLast = 0;
    ContentsNodes m_top;
};

// A contents file larger than this is refused as one that cannot be read: a real one is a few
// hundred kilobytes, and reading gigabytes would hold the window for minutes.
inline constexpr qint64 MaxContentsFileBytes = 64LL << 20;

// Lines longer than this (in bytes, without the line end) are skipped: a real topic line is a
// few hundred bytes, and a runaway file must not take all memory.
inline constexpr qsizetype MaxContentsLineLength = 1 << 20;

enum class SkipReason : quint8 {
    EmptyLine,       // nothing on the line
    TooFewTabs,      // fewer than three TABs
    LevelNotNumber,  // the level code is not a whole number
    DepthOutOfRange, // level code / 10 is not 1 to 5
    LineTooLong,     // longer than MaxContentsLineLength
};

// Short English text of a reason ("fewer than three TABs", ...).
QString SkipReasonText(SkipReason reason);

struct SkippedLine {
    qint64 lineNumber = 0; // 1-based
    SkipReason reason = SkipReason::EmptyLine;
    QString excerpt; // the start of the line, decoded, at most 80 characters
};

// A topic whose depth d - 1 had no current topic, so that it went to the top level.
struct OrphanTopic {
    qint64 lineNumber = 0;
    int depth = 0;
    bool placedFirst = false; // above everything read so far, or else last
    const TNodeRecord *record = nullptr;
};

// Optional observers of a reading; comments are never reported.
struct ContentsListener {
    std::function<void(const SkippedLine &)> skipped;
    std::function<void(const OrphanTopic &)> orphaned;
};

// When a reading makes the page counts of its topics.
enum class PageCounting : quint8 {
    Now,   // before it returns
    Later, // the caller does, with DocumentDirectory::countAll of `uncounted`
};

struct ContentsReadResult {
    // The top-level topics, in tree order. After a failure: what was read before it.
    ContentsTree topics;
    // False when the file could not be opened or a read failed part-way.
    bool ok = false;
    // Why the open failed (None when it was opened); errorText says it in words.
    OpenFailure openFailure = OpenFailure::None;
    QString errorText;
    qint64 lineCount = 0;  // lines seen, the last one without a line end included
    qint64 topicCount = 0; // nodes in the tree
    // PageCounting::Later: every record of the tree, in the order read, its counts all 0 yet.
    std::vector<TNodeRecord *> uncounted;
};

// Reads a contents file from an open device. Document counts come from `documents` in
// `language`.
ContentsReadResult ReadContents(QIODevice &device, quint8 language,
                                const DocumentDirectory &documents,
                                const ContentsListener &listener = {},
                                PageCounting counting = PageCounting::Now);

// Opens and reads the contents file at `path`, counting documents in `dataDir` (listed once).
// Only a regular file of at most MaxContentsFileBytes is read; anything else fails with ok
// false, as a file that cannot be opened.
ContentsReadResult ReadContentsFile(const QString &path, quint8 language, const QString &dataDir,
                                    const ContentsListener &listener = {});
// The same, counting documents in `documents`.
ContentsReadResult ReadContentsFile(const QString &path, quint8 language,
                                    const DocumentDirectory &documents,
                                    const ContentsListener &listener = {},
                                    PageCounting counting = PageCounting::Now);

// Visits every node in index order (depth-first, a node before its children); depth 1 is
// the top level.
void ForEachNode(const ContentsTree &tree,
                 const std::function<void(const ContentsNode &, int depth)> &visit);

} // namespace tavik
