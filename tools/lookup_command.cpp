#include "lookup_command.h"

#include "json_text.h"
#include "search/reference_search.h"
#include "search/topic_lookup.h"
#include "testinglogic/review.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace tavik;

int LookUpCommand(const LookUpCommandOptions &options, const Console &console)
{
    const QString contentsPath = QDir(options.dataDir).filePath(options.contentsName);
    if (!QFileInfo(contentsPath).isFile()) {
        console.error(ToolName + u": contents file not found: "_s +
                      QDir::toNativeSeparators(contentsPath));
        return ExitFileError;
    }
    // The questions as the review shows them after a test of the whole file in its order.
    TTestSession session;
    const TTestFileReadResult read = ReadTestFile(options.testFile, session.daTest);
    if (!read.ok) {
        console.error(ToolName + u": "_s + read.errorText);
        return ExitFileError;
    }
    for (qsizetype q = 0; q < qsizetype(session.daTest.size()); ++q)
        session.daQuestions << qint32(q);
    const quint8 language = options.english ? langEnglish : langCzech;
    const QList<TReviewQuestion> questions = BuildReview(session, language);

    ReferenceSearch search;
    search.updateNow(options.dataDir, options.contentsName,
                     options.cacheFolder.isEmpty() ? DefaultSearchCacheFolder()
                                                   : options.cacheFolder);

    bool allFound = true;
    QByteArray json = "[";
    for (const TReviewQuestion &question : questions) {
        const QList<FoundTopic> topics =
            LookUpTopics(search, LookUpWords(LookUpText(question)), language);
        allFound = allFound && !topics.isEmpty();
        const QString number = QString::number(question.position + 1);
        if (options.json) {
            json += question.position ? ",\n  {" : "\n  {";
            json += "\"question\": " + number.toLatin1() + ", \"topics\": [";
            for (qsizetype i = 0; i < topics.size(); ++i)
                json += (i ? ", " : "") + JsonString(topics.at(i).indexName);
            json += "]}";
        } else {
            QString line = number;
            for (const FoundTopic &topic : topics)
                line += u'\t' + TerminalText(topic.indexName);
            console.print(line);
        }
    }
    if (options.json)
        console.printRaw(json + (questions.isEmpty() ? "]\n" : "\n]\n"));
    return allFound ? ExitOk : ExitProblems;
}
