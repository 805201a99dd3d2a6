/*
 * Walks a test file forward in batches of whole records. open() must come first: it derives the
 * record count from the file's size, and readBatch() then moves through that count until it hands
 * back an empty batch. Both leave their message in the same error text.
 */
#include "record_stream.h"

#include "fileio/regular_file.h"

#include <QDir>

using namespace Qt::StringLiterals;

TestFileRecordStream::TestFileRecordStream(const QString &fileName)
    : m_file(fileName), m_shown(QDir::toNativeSeparators(fileName))
{
}

bool TestFileRecordStream::open()
{
    const tavik::OpenResult opened = tavik::OpenRegularFile(m_file);
    if (!opened.ok()) {
        m_missing = opened.failure == tavik::OpenFailure::Missing;
        m_error = opened.failure == tavik::OpenFailure::Missing ? m_shown + u": no such file"_s
                                                                : opened.errorText;
        return false;
    }
    const qint64 size = m_file.size();
    // A file of three records and 5 more bytes gives 3 and 5; the rest is counted but never read.
    m_records = size / QuestionRecordSize;
    m_trailing = size % QuestionRecordSize;
    // The tool could walk any number, but the program would refuse the file: say so at once.
    if (m_records > MaxTestQuestions) {
        m_error = m_shown + u": "_s + TooManyQuestionsText(m_records);
        m_file.close();
        return false;
    }
    return true;
}

bool TestFileRecordStream::readBatch(std::vector<TQuestionRecord> &batch, qsizetype maxRecords)
{
    batch.clear();
    m_batchStart = m_next;
    const qint64 count = qMin<qint64>(maxRecords, m_records - m_next);
    if (count <= 0)
        return true;
    batch.resize(size_t(count));
    const qint64 wanted = count * QuestionRecordSize;
    // The bytes go straight into the records, so sizeof(TQuestionRecord) must equal
    // QuestionRecordSize.
    char *target = reinterpret_cast<char *>(batch.data());
    qint64 got = 0;
    // A read may return less than asked, so it is repeated until the batch is full.
    while (got < wanted) {
        const qint64 n = m_file.read(target + got, wanted - got);
        if (n <= 0) {
            batch.clear();
            m_error =
                m_shown + u": "_s + (n < 0 ? m_file.errorString() : u"the file ended early"_s);
            return false;
        }
        got += n;
    }
    m_next += count;
    return true;
}
