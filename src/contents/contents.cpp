#include "contents/contents.h"

#include "contents/document_path.h"
#include "fileio/regular_file.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <QDirIterator>
#endif

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

std::optional<qint32> parseLevelCode(QByteArrayView field)
{
    while (!field.isEmpty() && field.front() == ' ')
        field = field.sliced(1);
    while (!field.isEmpty() && field.back() == ' ')
        field.chop(1);
    bool negative = false;
    if (!field.isEmpty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field = field.sliced(1);
    }
    if (field.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// Windows-1250 is one byte a character: a table of the 256 characters, taken once from the
// system's decoder, decodes a field straight into its string instead of one decoder call each.
class Windows1250Table
{
public:
    Windows1250Table()
    {
        QStringDecoder decoder("windows-1250");
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Latin1);
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString one = decoder.decode(QByteArrayView(&c, 1));
            m_table[size_t(byte)] = one.size() == 1 ? one.at(0).unicode() : 0xFFFD;
        }
    }

    QString decode(QByteArrayView bytes) const
    {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (const char c : bytes)
            *out++ = m_table[size_t(quint8(c))];
        return text;
    }

private:
    std::array<char16_t, 256> m_table{};
};

const Windows1250Table &windows1250()
{
    static const Windows1250Table table;
    return table;
}

class ContentsBuilder
{
public:
    ContentsBuilder(quint8 language, const DocumentDirectory &documents,
                    const ContentsListener &listener, PageCounting counting)
        : m_language(language), m_counting(counting), m_documents(documents), m_listener(listener),
          m_decoder(windows1250())
    {
    }

    void line(QByteArrayView bytes, bool tooLong)
    {
        ++m_lineNumber;
        if (!bytes.isEmpty() && bytes.front() == '%')
            return; // comment
        if (tooLong)
            return skip(SkipReason::LineTooLong, bytes);
        if (bytes.isEmpty())
            return skip(SkipReason::EmptyLine, bytes);
        const qsizetype tab1 = bytes.indexOf('\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : bytes.indexOf('\t', tab1 + 1);
        const qsizetype tab3 = tab2 < 0 ? -1 : bytes.indexOf('\t', tab2 + 1);
        if (tab3 < 0)
            return skip(SkipReason::TooFewTabs, bytes);
        const std::optional<qint32> level = parseLevelCode(bytes.first(tab1));
        if (!level)
            return skip(SkipReason::LevelNotNumber, bytes);
        const int depth = *level / 10;
        if (depth < 1 || depth > 5)
            return skip(SkipReason::DepthOutOfRange, bytes);

        ContentsNode *node = m_tree.make();
        TNodeRecord &record = node->record;
        record.IndexName = decode(bytes.sliced(tab1 + 1, tab2 - tab1 - 1));
        record.CaptionCZ = decode(bytes.sliced(tab2 + 1, tab3 - tab2 - 1));
        record.CaptionEN = decode(bytes.sliced(tab3 + 1));
        m_toCount.push_back(&record);
        insert(node, depth);
    }

    ContentsReadResult finish()
    {
        ContentsReadResult result;
        if (m_counting == PageCounting::Now)
            m_documents.countAll(m_toCount, m_language);
        else
            result.uncounted = std::move(m_toCount);
        ContentsNodes &top = m_tree.topLevel();
        top.reserve(m_topFront.size() + m_topBack.size());
        top.insert(top.end(), m_topFront.rbegin(), m_topFront.rend());
        top.insert(top.end(), m_topBack.begin(), m_topBack.end());
        result.topics = std::move(m_tree);
        result.lineCount = m_lineNumber;
        result.topicCount = m_topicCount;
        return result;
    }

private:
    QString decode(QByteArrayView bytes) const { return m_decoder.decode(bytes); }

    void skip(SkipReason reason, QByteArrayView bytes)
    {
        if (m_listener.skipped)
            m_listener.skipped(SkippedLine{
                m_lineNumber, reason, decode(bytes.first(std::min<qsizetype>(bytes.size(), 80)))});
    }

    void insert(ContentsNode *added, int depth)
    {
        ContentsNode *const parent = depth > 1 ? m_current[depth - 1] : nullptr;
        const bool first = m_current[depth] == nullptr;
        if (parent) {
            auto &siblings = parent->children;
            siblings.insert(first ? siblings.begin() : siblings.end(), added);
        } else {
            // Orphans can go above everything read so far; collect those apart and put the
            // two lists together at the end, instead of shifting the whole top level each time.
            (first ? m_topFront : m_topBack).push_back(added);
            if (depth > 1 && m_listener.orphaned)
                m_listener.orphaned(OrphanTopic{m_lineNumber, depth, first, &added->record});
        }
        ++m_topicCount;
        m_current[depth] = added;
        for (int deeper = depth + 1; deeper <= 5; ++deeper)
            m_current[deeper] = nullptr;
    }

    const quint8 m_language;
    const PageCounting m_counting;
    const DocumentDirectory &m_documents;
    const ContentsListener &m_listener;
    const Windows1250Table &m_decoder;
    qint64 m_lineNumber = 0;
    qint64 m_topicCount = 0;
    ContentsTree m_tree;
    std::vector<TNodeRecord *> m_toCount;      // every record, counted once all are read
    std::array<ContentsNode *, 6> m_current{}; // by depth 1 to 5
    ContentsNodes m_topFront;                  // top-level topics placed first, latest last
    ContentsNodes m_topBack;                   // top-level topics appended
};

void visitNodes(const ContentsNodes &nodes, int depth,
                const std::function<void(const ContentsNode &, int)> &visit)
{
    for (const ContentsNode *node : nodes) {
        visit(*node, depth);
        visitNodes(node->children, depth + 1, visit);
    }
}

} // namespace

namespace
{

struct ListingOutcome {
    bool complete = false; // the folder was read to its end
    bool followed = false; // some name's type was looked up (a link, or the system did not say)
};

// Calls visit with the name of every regular file of the folder, or link to one: what a probe
// of each file would say. Only inside the data folder (in canonical form) after links and "..":
// a folder outside it is not listed, and a link that leads outside it is left out, so that a
// document outside is not present.
ListingOutcome listRegularFiles(const QString &folderPath, const QString &canonicalDataDir,
                                const std::function<void(QByteArrayView)> &visit)
{
    ListingOutcome outcome;
    const QString canonicalFolder = CanonicalFolder(folderPath);
    if (canonicalFolder.isEmpty() || (canonicalFolder != canonicalDataDir &&
                                      !IsInsideCanonicalFolder(canonicalFolder, canonicalDataDir)))
        return outcome;
#ifdef Q_OS_UNIX
    // No folder's name holds a zero character (an index name may): the system would see the
    // path cut short there and list another folder.
    const QByteArray path = QFile::encodeName(folderPath);
    DIR *dir = path.contains('\0') ? nullptr : ::opendir(path.constData());
    if (!dir)
        return outcome;
    const int fd = ::dirfd(dir);
    for (;;) {
        // Only readdir's own errno tells its end from a failure.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            outcome.complete = errno == 0;
            break;
        }
        bool isFile = false;
        switch (entry->d_type) {
        case DT_REG:
            isFile = true;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            outcome.followed = true;
            struct stat link;
            struct stat target;
            isFile = ::fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
            if (isFile && (entry->d_type == DT_LNK ||
                           (::fstatat(fd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                            S_ISLNK(link.st_mode))))
                isFile = IsInsideCanonicalFolder(
                    folderPath + u'/' + QFile::decodeName(entry->d_name), canonicalDataDir);
            break;
        }
        default:
            break;
        }
        if (isFile && entry->d_name[0] != '\0')
            visit(QByteArrayView(entry->d_name));
    }
    ::closedir(dir);
#else
    QDirIterator it(folderPath, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (IsInsideCanonicalFolder(it.filePath(), canonicalDataDir))
            visit(QFile::encodeName(it.fileName()));
    }
    outcome.complete = true;
    outcome.followed = true; // the iterator does not say which names are links
#endif
    return outcome;
}

// A page's name: stem + kind letter + page digit + ".html". The stem, the kind (0 dk_X ...
// 5 dk_E) and the page, or false for any other name.
bool parsePageName(std::string_view name, std::string_view &stem, size_t &kind, int &page)
{
    static constexpr std::string_view Html(".html");
    static constexpr std::string_view Letters("XABCDE");
    if (name.size() < Html.size() + 2 || !name.ends_with(Html))
        return false;
    kind = Letters.find(name[name.size() - Html.size() - 2]);
    const char digit = name[name.size() - Html.size() - 1];
    page = digit >= '0' && digit <= '9'   ? digit - '0'
           : digit >= 'A' && digit <= 'Z' ? digit - 'A' + 10
                                          : -1;
    if (kind == std::string_view::npos || page < 0)
        return false;
    stem = name.substr(0, name.size() - Html.size() - 2);
    return true;
}

std::string_view viewOf(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

PageCounts countsOf(const FolderListing::PageBits &bits)
{
    PageCounts counts{};
    for (size_t kind = 0; kind < counts.size(); ++kind)
        counts[kind] = std::min<qint32>(std::countr_one(bits[kind]), qint32(PageDigits.size()));
    return counts;
}

// The stems of a reading's topics in one folder, and the page bits found for each. Every name of
// the folder, hundreds of thousands in a large reference, is looked up here: open addressing
// over one buffer of the stems' bytes, so that a look-up touches a slot and the bytes it
// compares, where a node-based table would chase pointers through memory it scattered.
class StemTable
{
public:
    // The index of a stem, added when new.
    quint32 add(std::string_view stem)
    {
        if ((m_spans.size() + 1) * 2 > m_slots.size())
            grow();
        const quint32 hash = hashOf(stem);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.index == 0) {
                m_spans.emplace_back(quint32(m_bytes.size()), quint32(stem.size()));
                m_bytes.append(stem);
                m_bits.emplace_back();
                slot = Slot{hash, quint32(m_spans.size())};
                return slot.index - 1;
            }
            if (slot.hash == hash && stemAt(slot.index - 1) == stem)
                return slot.index - 1;
        }
    }

    FolderListing::PageBits *find(std::string_view stem)
    {
        if (m_slots.empty())
            return nullptr;
        const quint32 hash = hashOf(stem);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.index == 0)
                return nullptr;
            if (slot.hash == hash && stemAt(slot.index - 1) == stem)
                return &m_bits[slot.index - 1];
        }
    }

    const FolderListing::PageBits &bits(quint32 index) const { return m_bits[index]; }

    // Sets the bits of every stem to what bitsOf says.
    template <typename BitsOf> void fillFrom(const BitsOf &bitsOf)
    {
        for (size_t i = 0; i < m_bits.size(); ++i)
            m_bits[i] = bitsOf(stemAt(quint32(i)));
    }

private:
    struct Slot {
        quint32 hash = 0;
        quint32 index = 0; // 1 + the stem's index; 0: free
    };

    // FNV-1a: stems are short, and a cheap hash is what a look-up mostly costs.
    static quint32 hashOf(std::string_view stem)
    {
        quint32 hash = 2166136261u;
        for (const char c : stem)
            hash = (hash ^ quint8(c)) * 16777619u;
        return hash;
    }

    std::string_view stemAt(quint32 index) const
    {
        return std::string_view(m_bytes).substr(m_spans[index].first, m_spans[index].second);
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.index == 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].index != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two in size, at most half full
    std::string m_bytes;
    std::vector<std::pair<quint32, quint32>> m_spans; // offset and length of each stem
    std::vector<FolderListing::PageBits> m_bits;
};

} // namespace

FolderListing::FolderListing(const QString &folderPath, const QString &canonicalDataDir)
{
    // Offsets and lengths only: views into the buffer can be taken once it stops growing.
    const ListingOutcome outcome =
        listRegularFiles(folderPath, canonicalDataDir, [this](QByteArrayView name) {
            m_entries.emplace_back(m_buffer.size(), name.size());
            m_buffer.append(name);
        });
    m_complete = outcome.complete;
    m_followedNames = outcome.followed;
}

void FolderListing::forEachName(const std::function<void(QByteArrayView)> &visit) const
{
    for (const auto &[offset, length] : m_entries)
        visit(QByteArrayView(m_buffer.constData() + offset, length));
}

bool FolderListing::contains(QByteArrayView name) const
{
    if (!m_namesMade) {
        m_names.reserve(m_entries.size());
        for (const auto &[offset, length] : m_entries)
            m_names.emplace(m_buffer.constData() + offset, size_t(length));
        m_namesMade = true;
    }
    return m_names.contains(viewOf(name));
}

void FolderListing::preparePages() const
{
    if (m_pagesMade)
        return;
    forEachName([this](QByteArrayView name) {
        std::string_view pageStem;
        size_t kind = 0;
        int page = 0;
        if (parsePageName(viewOf(name), pageStem, kind, page))
            m_pages[pageStem][kind] |= quint64(1) << page;
    });
    m_pagesMade = true;
}

FolderListing::PageBits FolderListing::pages(QByteArrayView stem) const
{
    preparePages();
    const auto it = m_pages.find(viewOf(stem));
    return it == m_pages.end() ? PageBits{} : it->second;
}

DocumentDirectory::DocumentDirectory(const QString &dataDir, ListingInAdvance listedDataDir)
    : m_dataDir(dataDir), m_canonicalDataDir(CanonicalFolder(dataDir)),
      m_inAdvance(std::move(listedDataDir))
{
    if (!m_dataDir.isEmpty() && !m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
}

const FolderListing *DocumentDirectory::listedTop() const
{
    if (!m_top && m_inAdvance) {
        if (std::shared_ptr<const FolderListing> listing = std::exchange(m_inAdvance, {})()) {
            m_top = std::move(listing);
            m_folders.insert(QString(), m_top);
        }
    }
    return m_top.get();
}

const FolderListing &DocumentDirectory::folder(const QString &relativeFolder) const
{
    if (relativeFolder.isEmpty() && listedTop())
        return *m_top;
    auto it = m_folders.find(relativeFolder);
    if (it == m_folders.end())
        it = m_folders.insert(relativeFolder, std::make_shared<const FolderListing>(
                                                  m_dataDir + relativeFolder, m_canonicalDataDir));
    if (relativeFolder.isEmpty())
        m_top = *it;
    return **it;
}

bool DocumentDirectory::contains(const QString &relativeName) const
{
    ++m_lookups;
    const qsizetype slash = relativeName.lastIndexOf(u'/');
    const QString name = relativeName.mid(slash + 1);
    if (name.isEmpty())
        return false;
    return folder(relativeName.first(slash + 1)).contains(QFile::encodeName(name));
}

void DocumentDirectory::stemOf(const QString &indexName, quint8 language, QString &relativeFolder,
                               QByteArray &stem) const
{
    // The stem of every page name: the index name and the language, folders apart.
    const qsizetype separator = std::max(indexName.lastIndexOf(u'/'), indexName.lastIndexOf(u'\\'));
    const QStringView name = QStringView(indexName).sliced(separator + 1);
    relativeFolder = indexName.first(separator + 1);
    relativeFolder.replace(u'\\', u'/');
    // File names are UTF-8 on this system; ASCII, by far the usual case, needs no encoder.
    stem.resize(0);
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        for (const QChar c : name)
            stem.append(char(c.unicode()));
    } else {
        stem = QFile::encodeName(name.toString());
    }
    if (language == langCzech)
        stem.append("CZ");
    else if (language == langEnglish)
        stem.append("EN");
}

PageCounts DocumentDirectory::pageCounts(const QString &indexName, quint8 language) const
{
    ++m_lookups;
    QString relativeFolder;
    stemOf(indexName, language, relativeFolder, m_scratch);
    return countsOf(folder(relativeFolder).pages(m_scratch));
}

void DocumentDirectory::countAll(const std::vector<TNodeRecord *> &records, quint8 language) const
{
    // The topics' stems first, then one pass over each folder they are in: every name of the
    // folder is looked up among the stems of the reading, a table small enough to stay in the
    // cache, rather than the folder's names being gathered into a table of their own. A folder
    // listed already (the data folder, listed in advance) is gone through from its listing.
    // A map's values stay where they are while it grows.
    std::map<QString, StemTable> byFolder;
    std::vector<std::pair<const StemTable *, quint32>> stemOfRecord(records.size(), {nullptr, 0});
    QString relativeFolder;
    QByteArray stem;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->IndexName == u"none")
            continue;
        ++m_lookups;
        stemOf(records[i]->IndexName, language, relativeFolder, stem);
        StemTable &table = byFolder[relativeFolder];
        stemOfRecord[i] = {&table, table.add(viewOf(stem))};
    }
    for (auto &entry : byFolder) {
        // A name of its own for the lambda: a structured binding cannot be captured everywhere.
        StemTable &stems = entry.second;
        const auto match = [&stems](QByteArrayView name) {
            std::string_view pageStem;
            size_t kind = 0;
            int page = 0;
            if (!parsePageName(viewOf(name), pageStem, kind, page))
                return;
            if (FolderListing::PageBits *bits = stems.find(pageStem))
                (*bits)[kind] |= quint64(1) << page;
        };
        if (entry.first.isEmpty() && listedTop()) {
            if (m_top->pagesPrepared()) {
                const FolderListing &top = *m_top;
                stems.fillFrom([&top](std::string_view stem) {
                    return top.pages(QByteArrayView(stem.data(), qsizetype(stem.size())));
                });
            } else {
                m_top->forEachName(match);
            }
            continue;
        }
        ++m_passes;
        listRegularFiles(m_dataDir + entry.first, m_canonicalDataDir, match);
    }
    static const FolderListing::PageBits None{};
    for (size_t i = 0; i < records.size(); ++i) {
        TNodeRecord &record = *records[i];
        const auto [table, index] = stemOfRecord[i];
        const PageCounts counts = countsOf(table ? table->bits(index) : None);
        record.docsX = counts[0];
        record.docsA = counts[1];
        record.docsB = counts[2];
        record.docsC = counts[3];
        record.docsD = counts[4];
        record.docsE = counts[5];
    }
}

qint32 DocumentDirectory::countPages(const QString &indexName, quint8 language, TDocKind kind) const
{
    if (kind < dk_X || kind > dk_E)
        return 0;
    return pageCounts(indexName, language)[size_t(kind - dk_X)];
}

qint32 CountDocuments(const DocumentDirectory &documents, const QString &indexName, quint8 language,
                      TDocKind kind)
{
    return documents.countPages(indexName, language, kind);
}

void CountAllDocuments(TNodeRecord &record, const DocumentDirectory &documents, quint8 language)
{
    if (record.IndexName == u"none") {
        record.docsX = record.docsA = record.docsB = record.docsC = record.docsD = record.docsE = 0;
        return;
    }
    const PageCounts counts = documents.pageCounts(record.IndexName, language);
    record.docsX = counts[0];
    record.docsA = counts[1];
    record.docsB = counts[2];
    record.docsC = counts[3];
    record.docsD = counts[4];
    record.docsE = counts[5];
}

ContentsNode *ContentsTree::make()
{
    if (m_blocks.empty() || m_usedInLast == m_lastBlockSize) {
        // Blocks grow with the tree: a small file wastes little, a large one needs few blocks.
        m_lastBlockSize = m_blocks.empty() ? 64 : std::min<size_t>(m_lastBlockSize * 2, 8192);
        m_blocks.push_back(std::make_unique<ContentsNode[]>(m_lastBlockSize));
        m_usedInLast = 0;
    }
    return &m_blocks.back()[m_usedInLast++];
}

void ContentsTree::clear()
{
    m_top.clear();
    m_blocks.clear();
    m_lastBlockSize = m_usedInLast = 0;
}

QString SkipReasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::EmptyLine:
        return u"empty line"_s;
    case SkipReason::TooFewTabs:
        return u"fewer than three TABs"_s;
    case SkipReason::LevelNotNumber:
        return u"level code is not a whole number"_s;
    case SkipReason::DepthOutOfRange:
        return u"level code outside 10 to 59 (depth 1 to 5)"_s;
    case SkipReason::LineTooLong:
        return u"line longer than %1 bytes"_s.arg(MaxContentsLineLength);
    }
    return QString();
}

ContentsReadResult ReadContents(QIODevice &device, quint8 language,
                                const DocumentDirectory &documents,
                                const ContentsListener &listener, PageCounting counting)
{
    ContentsBuilder builder(language, documents, listener, counting);
    QByteArray line;
    bool lineStarted = false; // bytes seen since the last line end
    bool tooLong = false;
    bool failed = false;
    QString errorText;

    // The line is kept without its CRs: a CR before LF ends the line with it, any other CR
    // is dropped.
    const auto take = [&](QByteArrayView bytes) {
        if (bytes.isEmpty())
            return;
        lineStarted = true;
        if (tooLong)
            return;
        for (qsizetype cr; (cr = bytes.indexOf('\r')) >= 0; bytes = bytes.sliced(cr + 1))
            line.append(bytes.first(cr));
        line.append(bytes);
        if (line.size() > MaxContentsLineLength) {
            tooLong = true;
            line.truncate(80); // enough to tell a comment and to quote it
        }
    };
    const auto endLine = [&] {
        builder.line(line, tooLong);
        line.clear();
        lineStarted = false;
        tooLong = false;
    };

    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const qint64 got = device.read(buffer.data(), qint64(buffer.size()));
        if (got < 0) {
            failed = true;
            errorText = device.errorString();
            break;
        }
        if (got == 0)
            break;
        QByteArrayView chunk(buffer.data(), got);
        for (qsizetype lf; (lf = chunk.indexOf('\n')) >= 0; chunk = chunk.sliced(lf + 1)) {
            take(chunk.first(lf));
            endLine();
        }
        take(chunk);
    }
    // A partial line at a read error is dropped: its record was never made.
    if (!failed && lineStarted)
        endLine();

    ContentsReadResult result = builder.finish();
    result.ok = !failed;
    result.errorText = errorText;
    return result;
}

ContentsReadResult ReadContentsFile(const QString &path, quint8 language, const QString &dataDir,
                                    const ContentsListener &listener)
{
    return ReadContentsFile(path, language, DocumentDirectory(dataDir), listener);
}

ContentsReadResult ReadContentsFile(const QString &path, quint8 language,
                                    const DocumentDirectory &documents,
                                    const ContentsListener &listener, PageCounting counting)
{
    // Only a regular file is read: a named pipe or a device would hold the reader at its open
    // or its reads until some writer came along, and a runaway file would hold the window.
    QFile file(path);
    if (const OpenResult opened = OpenRegularFile(file, MaxContentsFileBytes); !opened.ok()) {
        ContentsReadResult result;
        result.openFailure = opened.failure;
        result.errorText = opened.errorText;
        return result;
    }
    return ReadContents(file, language, documents, listener, counting);
}

void ForEachNode(const ContentsTree &tree,
                 const std::function<void(const ContentsNode &, int depth)> &visit)
{
    visitNodes(tree.topLevel(), 1, visit);
}

} // namespace tavik
