#include "testing/results_unit.h"

#include "core/language_table.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "core/useful_routines_unit.h"
#include "fileio/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Told apart on screen and in print, with and without colour sight.
const QColor LineColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                              QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                              QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b)};

} // namespace

TScoreChart::TScoreChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"Chart"_s);
    setMinimumSize(320, 180);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TScoreChart::setRecords(const QList<TResultRecord> &records)
{
    m_records = records;
    std::stable_sort(
        m_records.begin(), m_records.end(),
        [](const TResultRecord &a, const TResultRecord &b) { return a.when < b.when; });
    m_files.clear();
    for (const TResultRecord &record : std::as_const(m_records)) {
        if (!m_files.contains(record.testFile))
            m_files << record.testFile;
    }
    update();
}

QList<std::pair<QDateTime, qint32>> TScoreChart::points(const QString &testFile) const
{
    QList<std::pair<QDateTime, qint32>> line;
    for (const TResultRecord &record : m_records) {
        if (record.testFile == testFile)
            line.append({record.when, record.score});
    }
    return line;
}

void TScoreChart::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

void TScoreChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    if (m_records.isEmpty()) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    qint32 low = 0;
    qint32 high = 1;
    for (const TResultRecord &record : m_records) {
        low = qMin(low, record.score);
        high = qMax(high, record.score);
    }
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // The legend: a row of each test file's colour and name, under the plot.
    const int legendRows = int(m_files.size());
    const int left = metrics.horizontalAdvance(QString::number(qMin(low, -high))) + 12;
    const QRect plot(left, line / 2, width() - left - 12,
                     height() - line / 2 - line * (legendRows + 1) - 8);
    if (plot.width() < 20 || plot.height() < 20)
        return;
    const qint64 first = m_records.first().when.toMSecsSinceEpoch();
    const qint64 last = m_records.last().when.toMSecsSinceEpoch();
    const auto x = [&](const QDateTime &when) {
        if (last == first)
            return plot.left() + plot.width() / 2.0;
        return plot.left() +
               double(when.toMSecsSinceEpoch() - first) / double(last - first) * plot.width();
    };
    const auto y = [&](qint32 score) {
        return plot.bottom() - double(score - low) / double(high - low) * plot.height();
    };

    // Axes: the scores at the ends and zero, the first and the last day below.
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(plot);
    painter.setPen(QPen(colours.color(QPalette::Mid), 1, Qt::DotLine));
    painter.drawLine(QPointF(plot.left(), y(0)), QPointF(plot.right(), y(0)));
    painter.setPen(colours.color(QPalette::Text));
    QList<double> labelled;
    for (const qint32 mark : {0, low, high}) {
        // A mark too near one already written would be written over it.
        if (std::any_of(labelled.cbegin(), labelled.cend(),
                        [&](double at) { return qAbs(at - y(mark)) < line; }))
            continue;
        labelled << y(mark);
        const QRectF label(0, y(mark) - line / 2.0, left - 6, line);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(mark));
    }
    // The first and the last test's day, or their times when both are of one day.
    const QLocale locale;
    const int dates = plot.bottom() + 2;
    const QDateTime from = m_records.first().when.toLocalTime();
    const QDateTime to = m_records.last().when.toLocalTime();
    const auto when = [&](const QDateTime &moment) {
        return from.date() == to.date() ? locale.toString(moment, QLocale::ShortFormat)
                                        : locale.toString(moment.date(), QLocale::ShortFormat);
    };
    painter.drawText(QRect(plot.left(), dates, plot.width(), line), Qt::AlignLeft, when(from));
    if (last != first)
        painter.drawText(QRect(plot.left(), dates, plot.width(), line), Qt::AlignRight, when(to));

    for (qsizetype f = 0; f < m_files.size(); ++f) {
        const QColor colour = LineColours[f % std::size(LineColours)];
        const auto tests = points(m_files.at(f));
        QPainterPath path;
        for (qsizetype i = 0; i < tests.size(); ++i) {
            const QPointF point(x(tests.at(i).first), y(tests.at(i).second));
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        painter.setPen(
            QPen(colour, 2, f < qsizetype(std::size(LineColours)) ? Qt::SolidLine : Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(colour);
        for (const auto &[when, score] : tests)
            painter.drawEllipse(QPointF(x(when), y(score)), 3, 3);
        // The legend.
        const int row = dates + line * int(f + 1) + 4;
        painter.fillRect(QRect(plot.left(), row + line / 2 - 2, 18, 4), colour);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(QRect(plot.left() + 24, row, plot.width() - 24, line),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_files.at(f), Qt::ElideMiddle, plot.width() - 24));
    }
}

TResults_Form::TResults_Form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(ResultsFormName.toString());
    auto *column = new QVBoxLayout(this);
    m_source = new QLabel(this);
    m_source->setObjectName(u"LResults_Source"_s);
    m_source->setTextFormat(Qt::PlainText);
    m_source->setWordWrap(true);
    m_source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_source);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_table = new QTableWidget(0, 4, splitter);
    m_table->setObjectName(u"TW_Results"_s);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // The test file's name takes the room; the date and the score keep theirs.
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->setWordWrap(false);
    m_chart = new TScoreChart(splitter);
    splitter->addWidget(m_table);
    splitter->addWidget(m_chart);
    column->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    m_folder = new QPushButton(this);
    m_folder->setObjectName(u"BB_Results_Folder"_s);
    connect(m_folder, &QPushButton::clicked, this, &TResults_Form::BB_Results_FolderClick);
    m_close = new QPushButton(this);
    m_close->setObjectName(u"BB_Results_Close"_s);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_folder);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
    resize(620, 600);
}

QString TResults_Form::text(QStringView name) const
{
    return LanguageText(ResultsFormName, name, Language);
}

void TResults_Form::RefreshResults()
{
    setWindowTitle(text(u"Title"));
    m_records.clear();
    QFile file(m_file);
    QString problem;
    if (const tavik::OpenResult opened = tavik::OpenRegularFile(file); opened.ok()) {
        m_records = ResultRecordsFromFields(ParseCsv(file.readAll()));
        std::stable_sort(
            m_records.begin(), m_records.end(),
            [](const TResultRecord &a, const TResultRecord &b) { return a.when < b.when; });
    } else if (opened.failure != tavik::OpenFailure::Missing) {
        problem = opened.errorText;
    }
    // Where the record is, and why it shows nothing when it cannot be read.
    m_source->setText(text(u"Source").arg(QDir::toNativeSeparators(m_file)) +
                      (problem.isEmpty() ? QString() : u"\n"_s + problem));

    const bool students = std::any_of(m_records.cbegin(), m_records.cend(),
                                      [](const TResultRecord &r) { return !r.student.isEmpty(); });
    m_table->setColumnCount(students ? 4 : 3);
    QStringList headers{text(u"ColumnDate"), text(u"ColumnTest"), text(u"ColumnScore")};
    if (students)
        headers << text(u"ColumnStudent");
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(int(m_records.size()));
    const QLocale locale;
    // The latest first, as a reader looks for the last test.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const TResultRecord &record = m_records.at(m_records.size() - 1 - i);
        const int row = int(i);
        m_table->setItem(
            row, 0,
            new QTableWidgetItem(locale.toString(record.when.toLocalTime(), QLocale::ShortFormat)));
        m_table->setItem(row, 1, new QTableWidgetItem(record.testFile));
        auto *score = new QTableWidgetItem(QString::number(record.score));
        score->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 2, score);
        if (students)
            m_table->setItem(row, 3, new QTableWidgetItem(record.student));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_chart->setRecords(m_records);
    m_chart->setEmptyText(text(u"NoResults"));
    m_chart->setAccessibleName(text(u"ChartName"));
    m_table->setAccessibleName(text(u"TableName"));
}

void TResults_Form::BB_Results_FolderClick()
{
    // Before the first test the folder does not exist yet; the file manager shows it empty.
    const QString folder = QFileInfo(m_file).absolutePath();
    QDir().mkpath(folder);
    if (!appShell().openUrl(QUrl::fromLocalFile(folder)))
        ShowMessage(msgResultsNotOpened, QDir::toNativeSeparators(folder));
}

void TResults_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
