#include "search/reachable_documents.h"

#include "contents/contents.h"
#include "contents/document_path.h"
#include "fileio/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tavik
{

ReachableDocuments ListReachableDocuments(const QString &dataDir, const QString &contentsName)
{
    ReachableDocuments result;
    const QString path = QDir(dataDir).filePath(contentsName);
    if (!QFileInfo(path).isFile()) {
        result.errorText = u"contents file not found"_s;
        return result;
    }
    // The contents file's own rules: a regular file of at most MaxContentsFileBytes.
    QFile file(path);
    if (const OpenResult opened = OpenRegularFile(file, MaxContentsFileBytes); !opened.ok()) {
        result.errorText = opened.errorText;
        return result;
    }
    // One listing of the folder serves both languages.
    const DocumentDirectory documents(dataDir);
    const ContentsReadResult read = ReadContents(file, langCzech, documents);
    if (!read.ok) {
        result.errorText = read.errorText;
        return result;
    }

    QList<const TNodeRecord *> topics;
    QSet<QString> seen;
    ForEachNode(read.topics, [&](const ContentsNode &node, int) {
        const TNodeRecord &record = node.record;
        if (record.IndexName == u"none" || seen.contains(record.IndexName))
            return;
        seen.insert(record.IndexName);
        topics << &record;
    });

    // Names of two topics can meet ("aCZ" in English and "a" in Czech, quenched page 23 are
    // both "aCZEN.html"); the file is one document, taken for the first.
    QSet<QString> files;
    files.reserve(qsizetype(read.topicCount) * 16);
    for (const quint8 language : {langCzech, langEnglish}) {
        for (const TNodeRecord *czech : std::as_const(topics)) {
            TNodeRecord counts = *czech;
            if (language != langCzech)
                CountAllDocuments(counts, documents, language);
            const QString &caption = language == langCzech ? counts.CaptionCZ : counts.CaptionEN;
            const auto add = [&](TDocKind kind, qint32 page, bool description) {
                ReachableDocument document;
                document.file =
                    DocumentFileName(counts.IndexName, language, kind, page, description);
                if (files.contains(document.file))
                    return;
                files.insert(document.file);
                document.indexName = counts.IndexName;
                document.kind = kind;
                document.page = page;
                document.language = language;
                document.description = description;
                document.caption = caption;
                result.documents << document;
            };
            // exists: the page is known to exist (the counts come from the same listing).
            const auto addPage = [&](TDocKind kind, qint32 page, bool exists) {
                if (exists || documents.contains(
                                  DocumentFileName(counts.IndexName, language, kind, page, false)))
                    add(kind, page, false);
                // A main page's description is shown even when the main page is missing.
                if (documents.contains(
                        DocumentFileName(counts.IndexName, language, kind, page, true)))
                    add(kind, page, true);
            };
            addPage(dk_info, 0, false);
            const std::pair<TDocKind, qint32> kinds[] = {
                {dk_X, counts.docsX}, {dk_A, counts.docsA}, {dk_B, counts.docsB},
                {dk_C, counts.docsC}, {dk_D, counts.docsD}, {dk_E, counts.docsE}};
            for (const auto &[kind, pages] : kinds) {
                for (qint32 page = 0; page < pages; ++page)
                    addPage(kind, page, true);
            }
        }
    }
    result.ok = true;
    return result;
}

} // namespace tavik
