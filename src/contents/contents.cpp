#include "contents/contents.h"

#include "contents/document_path.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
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

class ContentsBuilder
{
public:
    ContentsBuilder(quint8 language, const DocumentDirectory &documents,
                    const ContentsListener &listener)
        : m_language(language), m_documents(documents), m_listener(listener),
          m_decoder("windows-1250")
    {
        if (!m_decoder.isValid())
            m_decoder = QStringDecoder(QStringDecoder::Latin1);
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

        auto node = std::make_unique<ContentsNode>();
        TNodeRecord &record = node->record;
        record.IndexName = decode(bytes.sliced(tab1 + 1, tab2 - tab1 - 1));
        record.CaptionCZ = decode(bytes.sliced(tab2 + 1, tab3 - tab2 - 1));
        record.CaptionEN = decode(bytes.sliced(tab3 + 1));
        CountAllDocuments(record, m_documents, m_language);
        insert(std::move(node), depth);
    }

    ContentsReadResult finish()
    {
        ContentsReadResult result;
        result.topics.reserve(m_topFront.size() + m_topBack.size());
        std::move(m_topFront.rbegin(), m_topFront.rend(), std::back_inserter(result.topics));
        std::move(m_topBack.begin(), m_topBack.end(), std::back_inserter(result.topics));
        result.lineCount = m_lineNumber;
        result.topicCount = m_topicCount;
        return result;
    }

private:
    QString decode(QByteArrayView bytes) { return m_decoder.decode(bytes); }

    void skip(SkipReason reason, QByteArrayView bytes)
    {
        if (m_listener.skipped)
            m_listener.skipped(SkippedLine{
                m_lineNumber, reason, decode(bytes.first(std::min<qsizetype>(bytes.size(), 80)))});
    }

    void insert(std::unique_ptr<ContentsNode> node, int depth)
    {
        ContentsNode *const added = node.get();
        ContentsNode *const parent = depth > 1 ? m_current[depth - 1] : nullptr;
        const bool first = m_current[depth] == nullptr;
        if (parent) {
            auto &siblings = parent->children;
            siblings.insert(first ? siblings.begin() : siblings.end(), std::move(node));
        } else {
            // Orphans can go above everything read so far; collect those apart and put the
            // two lists together at the end, instead of shifting the whole top level each time.
            (first ? m_topFront : m_topBack).push_back(std::move(node));
            if (depth > 1 && m_listener.orphaned)
                m_listener.orphaned(OrphanTopic{m_lineNumber, depth, first, &added->record});
        }
        ++m_topicCount;
        m_current[depth] = added;
        for (int deeper = depth + 1; deeper <= 5; ++deeper)
            m_current[deeper] = nullptr;
    }

    const quint8 m_language;
    const DocumentDirectory &m_documents;
    const ContentsListener &m_listener;
    QStringDecoder m_decoder;
    qint64 m_lineNumber = 0;
    qint64 m_topicCount = 0;
    std::array<ContentsNode *, 6> m_current{}; // by depth 1 to 5
    ContentsTree m_topFront;                   // top-level topics placed first, latest last
    ContentsTree m_topBack;                    // top-level topics appended
};

void visitNodes(const ContentsTree &tree, int depth,
                const std::function<void(const ContentsNode &, int)> &visit)
{
    for (const auto &node : tree) {
        visit(*node, depth);
        visitNodes(node->children, depth + 1, visit);
    }
}

} // namespace

// The file names of one folder, as bytes. Held in one buffer with an open-addressing table
// of offsets: a large reference has hundreds of thousands of documents in its data folder, and
// one allocation per name would cost more than listing the folder.
class DocumentDirectory::NameSet
{
public:
    explicit NameSet(const QString &folderPath)
    {
        std::vector<Slot> entries;
#ifdef Q_OS_UNIX
        // No folder's name holds a zero character (an index name may): the system would see
        // the path cut short there and list another folder.
        const QByteArray path = QFile::encodeName(folderPath);
        DIR *dir = path.contains('\0') ? nullptr : ::opendir(path.constData());
        if (dir) {
            const int fd = ::dirfd(dir);
            while (const dirent *entry = ::readdir(dir)) {
                bool isFile = false;
                switch (entry->d_type) {
                case DT_REG:
                    isFile = true;
                    break;
                case DT_LNK:
                case DT_UNKNOWN: {
                    // What a probe of the file would say: follow the link.
                    struct stat target;
                    isFile =
                        ::fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
                    break;
                }
                default:
                    break;
                }
                if (isFile)
                    collect(entries, QByteArrayView(entry->d_name));
            }
            ::closedir(dir);
        }
#else
        QDirIterator it(folderPath, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            collect(entries, QFile::encodeName(it.fileName()));
        }
#endif
        // A folder holds each name once, so the table is filled in one go, at most half full.
        size_t size = 16;
        while (size < entries.size() * 2)
            size *= 2;
        m_slots.resize(size);
        for (const Slot &slot : entries)
            place(slot);
    }

    bool contains(QByteArrayView name) const
    {
        const size_t hash = qHash(name, m_seed);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.length == 0)
                return false;
            if (slot.hash == hash && slot.length == quint32(name.size()) &&
                QByteArrayView(m_names.constData() + slot.offset, slot.length) == name)
                return true;
        }
    }

private:
    struct Slot {
        size_t hash = 0;
        quint32 offset = 0;
        quint32 length = 0; // 0: free (no file name is empty)
    };

    void collect(std::vector<Slot> &entries, QByteArrayView name)
    {
        if (name.isEmpty())
            return;
        entries.push_back(Slot{qHash(name, m_seed), quint32(m_names.size()), quint32(name.size())});
        m_names.append(name);
    }
    void place(const Slot &slot)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = slot.hash & mask;
        while (m_slots[i].length != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }

    const size_t m_seed = QHashSeed::globalSeed();
    QByteArray m_names;
    std::vector<Slot> m_slots; // a power of two in size, at most half full
};

DocumentDirectory::DocumentDirectory(const QString &dataDir) : m_dataDir(dataDir)
{
    if (!m_dataDir.isEmpty() && !m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
}

const DocumentDirectory::NameSet &DocumentDirectory::folder(const QString &relativeFolder) const
{
    auto it = m_folders.find(relativeFolder);
    if (it == m_folders.end())
        it = m_folders.insert(relativeFolder,
                              std::make_shared<const NameSet>(m_dataDir + relativeFolder));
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

qint32 DocumentDirectory::countPages(const QString &indexName, quint8 language, TDocKind kind) const
{
    if (KindLetter(kind).isNull())
        return 0;
    // The names of a kind's pages differ only in the digit before ".html": name page 0 once
    // and change that one byte.
    const QString first = DocumentFileName(indexName, language, kind, 0, false);
    const qsizetype slash = first.lastIndexOf(u'/');
    const NameSet &names = folder(first.first(slash + 1));
    QByteArray name = QFile::encodeName(first.mid(slash + 1));
    const qsizetype digit = name.size() - qsizetype(sizeof ".html");
    qint32 pages = 0;
    for (; pages < PageDigits.size(); ++pages) {
        name[digit] = char(PageDigits.at(pages).unicode());
        ++m_lookups;
        if (!names.contains(name))
            break;
    }
    return pages;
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
    record.docsX = CountDocuments(documents, record.IndexName, language, dk_X);
    record.docsA = CountDocuments(documents, record.IndexName, language, dk_A);
    record.docsB = CountDocuments(documents, record.IndexName, language, dk_B);
    record.docsC = CountDocuments(documents, record.IndexName, language, dk_C);
    record.docsD = CountDocuments(documents, record.IndexName, language, dk_D);
    record.docsE = CountDocuments(documents, record.IndexName, language, dk_E);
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
                                const ContentsListener &listener)
{
    ContentsBuilder builder(language, documents, listener);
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
    // A named pipe or a device would hold the reader at its open or its reads until some
    // writer came along. (A folder is refused by the open, with the system's words.)
    if (const QFileInfo info(path); info.exists() && !info.isFile() && !info.isDir()) {
        ContentsReadResult result;
        result.errorText = u"not a regular file"_s;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ContentsReadResult result;
        result.errorText = file.errorString();
        return result;
    }
    const DocumentDirectory documents(dataDir);
    return ReadContents(file, language, documents, listener);
}

void ForEachNode(const ContentsTree &tree,
                 const std::function<void(const ContentsNode &, int depth)> &visit)
{
    visitNodes(tree, 1, visit);
}

} // namespace tavik
