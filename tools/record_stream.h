#pragma once

// Reads a test file a bounded number of records at a time, so that a file of any size is
// walked in constant memory. The record and its size are the test file format's own
// (test_file.h); ReadTestFile reads the whole file into memory with one read, which is right
// for the program but not for a tool that must survive a gigabyte of junk.

#include "testfile/test_file.h"

#include <QFile>
#include <QString>

#include <vector>

class TestFileRecordStream final
{
public:
    explicit TestFileRecordStream(const QString &fileName);

    // Opens the file when it is a regular file of at most MaxTestQuestions records. On failure
    // errorText() says why ("name: no such file", "name: not a regular file ...", the limit,
    // the system's error otherwise).
    [[nodiscard]] bool open();
    // After a failed open: nothing exists at the name.
    bool missing() const { return m_missing; }

    qint64 recordCount() const { return m_records; }
    qint64 trailingBytes() const { return m_trailing; }

    // Replaces `batch` by the next records, at most `maxRecords` of them; an empty batch means
    // every whole record has been read. Returns false on a read error.
    [[nodiscard]] bool readBatch(std::vector<TQuestionRecord> &batch, qsizetype maxRecords);

    // Index (0-based) of the first record of the last batch.
    qint64 batchStart() const { return m_batchStart; }

    QString errorText() const { return m_error; }

private:
    QFile m_file;
    QString m_shown; // the name for messages (an open file no longer tells its name)
    qint64 m_records = 0;
    qint64 m_trailing = 0;
    qint64 m_next = 0;
    qint64 m_batchStart = 0;
    QString m_error;
    bool m_missing = false;
};
