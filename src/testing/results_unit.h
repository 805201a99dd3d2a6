#pragma once

#include "testinglogic/results_record.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// The scores of the record drawn over time, one line per test file, painted plainly: a few
// dozen points need no chart library.
class TScoreChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TScoreChart)

public:
    explicit TScoreChart(QWidget *parent = nullptr);

    // The records in time order; a line for each test file, in the order of its first test.
    void setRecords(const QList<TResultRecord> &records);
    QStringList testFiles() const { return m_files; }
    // The points of a test file's line: the tests' times and scores.
    QList<std::pair<QDateTime, qint32>> points(const QString &testFile) const;
    void setEmptyText(const QString &text);

    QSize sizeHint() const override { return {520, 260}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TResultRecord> m_records;
    QStringList m_files;
    QString m_emptyText;
};

// The record of this machine's user: a table of the tests taken and a chart of the score
// over time per test file. Modeless; read again at every showing.
class TResults_Form final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TResults_Form)

public:
    explicit TResults_Form(QWidget *parent = nullptr);

    // The record shown: the file the testing window appends to.
    void setResultsFile(const QString &path) { m_file = path; }
    QString resultsFile() const { return m_file; }
    // Reads the record and shows it, the texts in the current language.
    void RefreshResults();

    const QList<TResultRecord> &records() const { return m_records; }

public Q_SLOTS:
    // The folder of the record in the desktop's file manager.
    void BB_Results_FolderClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString text(QStringView name) const;

    QString m_file;
    QList<TResultRecord> m_records;
    QLabel *m_source = nullptr;
    QTableWidget *m_table = nullptr;
    TScoreChart *m_chart = nullptr;
    QPushButton *m_folder = nullptr;
    QPushButton *m_close = nullptr;
};
