#include "record_stream.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

TestFileRecordStream::TestFileRecordStream(const QString &fileName) : m_file(fileName) {}

bool TestFileRecordStream::open()
{
    const QString shown = QDir::toNativeSeparators(m_file.fileName());
    const QFileInfo info(m_file.fileName());
    if (!info.exists()) {
        m_error = shown + u": no such file"_s;
        return false;
    }
    if (info.isDir()) {
        m_error = shown + u": is a folder, not a test file"_s;
        return false;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = shown + u": "_s + m_file.errorString();
        return false;
    }
    const qint64 size = m_file.size();
    m_records = size / QuestionRecordSize;
    m_trailing = size % QuestionRecordSize;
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
    char *target = reinterpret_cast<char *>(batch.data());
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = m_file.read(target + got, wanted - got);
        if (n <= 0) {
            batch.clear();
            m_error = QDir::toNativeSeparators(m_file.fileName()) + u": "_s +
                      (n < 0 ? m_file.errorString() : u"the file ended early"_s);
            return false;
        }
        got += n;
    }
    m_next += count;
    return true;
}
