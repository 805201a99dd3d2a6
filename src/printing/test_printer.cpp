#include "printing/test_printer.h"

#include "fileio/regular_file.h"
#include "jpeg/jpeg_loader.h"
#include "testinglogic/testing_logic.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <functional>
#include <memory>

#include <random>

using namespace Qt::StringLiterals;

namespace
{

constexpr double PictureBoxMm = 50; // each picture is scaled to fit a 5 cm square
constexpr double GapMm = 4;
constexpr double TickMm = 4;
constexpr double FooterMm = 8;
constexpr int KeyColumns = 4;

struct Texts {
    QString name, date, key, none, variant, page;
};

Texts TextsFor(bool english)
{
    if (english)
        return {u"Name:"_s, u"Date:"_s, u"Answer key"_s, u"none"_s, u"variant"_s, u"page"_s};
    return {u"Jméno:"_s, u"Datum:"_s,   u"Klíč správných odpovědí"_s,
            u"žádná"_s,  u"varianta"_s, u"strana"_s};
}

QString Letter(int slot)
{
    return u'(' + QChar(u'a' + slot) + u')';
}

// One question as it goes on paper.
struct PrintedQuestion {
    int number = 0;
    QString text;
    QList<int> answers; // slots shown: those with a text, and every correct one
    std::array<QString, QuestionSlots> answerTexts;
    QList<QImage> pictures; // slots 1 … n in order; a null image could not be decoded
    double height = 0;
};

// A strip of a question that is never split: a line of its text, a row of its pictures, a
// line of an answer. A question taller than a page goes on over the next between strips.
struct Strip {
    double height = 0;
    std::function<void(double top)> draw;
};

// Text laid out in lines of a width, breaking inside a word longer than a line.
std::shared_ptr<QTextLayout> LinesOf(const QString &text, const QFont &font, double width,
                                     QPaintDevice *device)
{
    auto layout = std::make_shared<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    double y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

class Layout
{
public:
    Layout(QPainter &painter, QPagedPaintDevice &device) : m_painter(painter)
    {
        m_dotsPerMm = device.logicalDpiY() / 25.4;
        m_width = device.width();
        m_height = device.height();
        m_body.setFamilies({u"DejaVu Sans"_s, u"Liberation Sans"_s, u"sans-serif"_s});
        m_body.setPointSizeF(10.5);
        m_bold = m_body;
        m_bold.setBold(true);
        m_title = m_bold;
        m_title.setPointSizeF(16);
        m_small = m_body;
        m_small.setPointSizeF(8);
    }

    double mm(double millimetres) const { return millimetres * m_dotsPerMm; }
    double width() const { return m_width; }
    double bottom() const { return m_height - mm(FooterMm); }

    double textHeight(const QFont &font, double width, const QString &text) const
    {
        m_painter.setFont(font);
        return m_painter
            .boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap,
                          text.isEmpty() ? u" "_s : text)
            .height();
    }
    double drawText(const QFont &font, const QRectF &box, const QString &text,
                    int flags = Qt::TextWordWrap) const
    {
        m_painter.setFont(font);
        QRectF used;
        m_painter.drawText(QRectF(box.x(), box.y(), box.width(), 1e7), flags, text, &used);
        return used.height();
    }

    double numberWidth() const { return mm(9); }
    double answerIndent() const { return numberWidth() + mm(TickMm) + mm(2); }
    double letterWidth() const { return mm(8); }

    // The question in strips, from its number and text to the gap after its last answer.
    QList<Strip> questionStrips(const PrintedQuestion &question) const
    {
        QList<Strip> strips;
        QPainter &painter = m_painter;
        QPaintDevice *device = painter.device();
        const auto addLines = [&](const std::shared_ptr<QTextLayout> &layout, double left,
                                  double firstLineMinimum, double gapAfter,
                                  const std::function<void(double)> &beside) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const bool first = i == 0;
                const bool last = i == layout->lineCount() - 1;
                double height = line.height();
                if (first)
                    height = qMax(height, firstLineMinimum);
                if (last)
                    height += gapAfter;
                strips.append({height, [&painter, layout, i, left, first, beside](double top) {
                                   if (first && beside)
                                       beside(top);
                                   const QTextLine shown = layout->lineAt(i);
                                   shown.draw(&painter, QPointF(left, top - shown.y()));
                               }});
            }
        };

        const QString number = QString::number(question.number) + u'.';
        addLines(LinesOf(question.text.isEmpty() ? u" "_s : question.text, m_body,
                         m_width - numberWidth(), device),
                 numberWidth(), 0, 0, [this, number](double top) {
                     drawText(m_bold, QRectF(0, top, numberWidth(), 0), number, Qt::AlignLeft);
                 });

        // Pictures in the slots of the testing window: three to a row, each with its letter.
        const double box = mm(PictureBoxMm);
        const double step = box + mm(GapMm);
        const double letterHeight = textHeight(m_small, mm(20), u"(a)"_s);
        for (qsizetype row = 0; row * 3 < question.pictures.size(); ++row) {
            const bool lastRow = (row + 1) * 3 >= question.pictures.size();
            strips.append(
                {mm(GapMm) + box + letterHeight + (lastRow ? mm(GapMm / 2) : 0),
                 [this, &question, row, box, step](double top) {
                     top += mm(GapMm);
                     for (qsizetype k = row * 3; k < qMin(row * 3 + 3, question.pictures.size());
                          ++k) {
                         const double left = numberWidth() + double(k % 3) * step;
                         const QImage &picture = question.pictures.at(k);
                         if (picture.isNull()) {
                             m_painter.setPen(QPen(Qt::gray, mm(0.3)));
                             m_painter.drawRect(QRectF(left, top, box, box));
                             m_painter.setPen(Qt::black);
                         } else {
                             QSizeF size =
                                 QSizeF(picture.size()).scaled(box, box, Qt::KeepAspectRatio);
                             const QRectF target(left + (box - size.width()) / 2,
                                                 top + (box - size.height()) / 2, size.width(),
                                                 size.height());
                             m_painter.drawImage(target, picture);
                         }
                         drawText(m_small, QRectF(left, top + box, box, 0), Letter(int(k)),
                                  Qt::AlignHCenter);
                     }
                 }});
        }
        if (question.pictures.isEmpty())
            strips.last().height += mm(GapMm / 2);

        const double answerLeft = answerIndent() + letterWidth();
        for (int slot : question.answers) {
            const QString &text = question.answerTexts[size_t(slot)];
            addLines(LinesOf(text.isEmpty() ? u" "_s : text, m_body, m_width - answerLeft, device),
                     answerLeft, mm(TickMm + 1), mm(1.5), [this, slot](double top) {
                         const double tick = mm(TickMm);
                         m_painter.setPen(QPen(Qt::black, mm(0.25)));
                         m_painter.drawRect(QRectF(numberWidth(), top + mm(0.5), tick, tick));
                         drawText(m_body,
                                  QRectF(numberWidth() + tick + mm(2), top, letterWidth(), 0),
                                  Letter(slot), Qt::AlignLeft);
                     });
        }
        strips.last().height += mm(GapMm * 1.5);
        return strips;
    }

    void drawFooter(const QString &text) const
    {
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::darkGray);
        m_painter.drawText(QRectF(0, bottom() + mm(3), m_width, mm(FooterMm - 3)),
                           Qt::AlignRight | Qt::AlignBottom, text);
        m_painter.setPen(Qt::black);
    }

    QFont m_body, m_bold, m_title, m_small;

private:
    QPainter &m_painter;
    double m_dotsPerMm = 1;
    double m_width = 0;
    double m_height = 0;
};

} // namespace

QList<qint32> PrintedQuestions(qsizetype population, const TPrintOptions &options)
{
    if (options.questions <= 0) {
        QList<qint32> all;
        for (qsizetype i = 0; i < population; ++i)
            all << qint32(i);
        return all;
    }
    std::mt19937 generator(options.seed);
    return DrawDistinct(qint32(qMin<qsizetype>(population, 0x7FFFFFFF)), options.questions,
                        generator);
}

TPrintResult PrintTest(const daTest &test, const TPrintOptions &options, QPagedPaintDevice &device)
{
    TPrintResult result;
    result.questions = PrintedQuestions(qsizetype(test.size()), options);
    if (result.questions.isEmpty()) {
        result.error = test.empty() ? u"the test has no questions"_s
                                    : u"the test has %1 questions, fewer than %2"_s.arg(test.size())
                                          .arg(options.questions);
        return result;
    }
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        result.error = u"the printer or file cannot be drawn on"_s;
        return result;
    }
    Layout layout(painter, device);
    const Texts texts = TextsFor(options.english);

    // What goes on paper, with the pictures the testing window would show.
    QList<PrintedQuestion> printed;
    const int pictureSide = int(layout.mm(PictureBoxMm));
    const TImageLocator locator(options.dataDir);
    QHash<QString, JpegResult> decoded;
    for (qsizetype i = 0; i < result.questions.size(); ++i) {
        const TQuestionValues values =
            QuestionValuesFromRecord(test[size_t(result.questions.at(i))]);
        PrintedQuestion question;
        question.number = int(i + 1);
        question.text = options.english ? values.TextEN : values.TextCZ;
        question.answerTexts = options.english ? values.AnswersEN : values.AnswersCZ;
        for (int slot = 0; slot < QuestionSlots; ++slot) {
            if (!question.answerTexts[size_t(slot)].isEmpty() || values.Correct[size_t(slot)])
                question.answers << slot;
        }
        const auto [paths, slots] = LocateQuestionImages(values.Images, locator);
        if (!slots.inOrder)
            result.warnings << u"question "_s + QString::number(question.number) +
                                   u": a gap in the pictures: printed without them, as the test "
                                   u"shows it"_s;
        for (int slot = 0; slot < slots.shownImages; ++slot) {
            // Each picture decoded once: drawn again as the same image, a PDF holds it once
            // (a test of 589 uses of a few dozen pictures made 23.5 MB instead of a few).
            const QString &path = paths[size_t(slot)];
            auto known = decoded.find(path);
            if (known == decoded.end())
                known =
                    decoded.insert(path, LoadJpegForSlot(path, QSize(pictureSide, pictureSide)));
            const JpegResult &picture = *known;
            if (!picture.ok())
                result.warnings << u"question "_s + QString::number(question.number) +
                                       u": picture "_s + QString::number(slot + 1) + u": "_s +
                                       picture.error;
            question.pictures << picture.image;
        }
        printed << question;
    }
    // The strips draw from the questions where they are now.
    QList<QList<Strip>> strips;
    for (PrintedQuestion &question : printed) {
        strips << layout.questionStrips(question);
        question.height = 0;
        for (const Strip &strip : std::as_const(strips.last()))
            question.height += strip.height;
    }

    // Pages: the header on the first, then questions while they fit whole.
    const QString title = options.title.isEmpty() ? u"Test"_s : options.title;
    const double headerHeight =
        layout.textHeight(layout.m_title, layout.width(), title) + layout.mm(3) +
        layout.textHeight(layout.m_body, layout.width(), u"X"_s) + layout.mm(8);
    // A question that does not fit below the last starts a new page; one taller than a page
    // goes on over the next ones, strip by strip.
    struct Placed {
        const Strip *strip;
        double top;
    };
    QList<QList<Placed>> pages{{}};
    double y = headerHeight;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        if (y + printed.at(i).height > layout.bottom() && !pages.last().isEmpty()) {
            pages.append(QList<Placed>());
            y = 0;
        }
        for (const Strip &strip : std::as_const(strips.at(i))) {
            if (y + strip.height > layout.bottom() && !pages.last().isEmpty()) {
                pages.append(QList<Placed>());
                y = 0;
            }
            pages.last().append({&strip, y});
            y += strip.height;
        }
    }
    const double keyLine = layout.textHeight(layout.m_body, layout.width(), u"X"_s) * 1.3;
    const double keyTop =
        layout.textHeight(layout.m_title, layout.width(), texts.key) + layout.mm(6);
    const int keyRows = qMax(1, int((layout.bottom() - keyTop) / keyLine));
    const int keyPages =
        options.key ? int((printed.size() + keyRows * KeyColumns - 1) / (keyRows * KeyColumns)) : 0;
    result.pages = int(pages.size()) + keyPages;

    const QString variant = options.questions > 0
                                ? u" · "_s + texts.variant + u' ' + QString::number(options.seed)
                                : QString();
    int page = 0;
    const auto footer = [&] {
        ++page;
        layout.drawFooter(title + variant + u" · "_s + texts.page + u' ' + QString::number(page) +
                          u'/' + QString::number(result.pages));
    };
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        y = 0;
        if (p == 0) {
            y += layout.drawText(layout.m_title, QRectF(0, 0, layout.width(), 0), title) +
                 layout.mm(3);
            const QString line = texts.name + u" ______________________________________    "_s +
                                 texts.date + u" ________________"_s;
            y += layout.drawText(layout.m_body, QRectF(0, y, layout.width(), 0), line) +
                 layout.mm(8);
            y = headerHeight;
        }
        for (const Placed &placed : pages.at(p))
            placed.strip->draw(placed.top);
        footer();
    }
    for (int k = 0; k < keyPages; ++k) {
        device.newPage();
        layout.drawText(layout.m_title, QRectF(0, 0, layout.width(), 0), texts.key);
        const double columnWidth = layout.width() / KeyColumns;
        for (int row = 0; row < keyRows * KeyColumns; ++row) {
            const qsizetype i = qsizetype(k) * keyRows * KeyColumns + row;
            if (i >= printed.size())
                break;
            const TQuestionRecord &record = test[size_t(result.questions.at(i))];
            QStringList letters;
            for (int slot = 0; slot < QuestionSlots; ++slot) {
                if (record.Correct[slot])
                    letters << QString(QChar(u'a' + slot));
            }
            const QString line = QString::number(i + 1) + u".  "_s +
                                 (letters.isEmpty() ? texts.none : letters.join(u", "_s));
            layout.drawText(layout.m_body,
                            QRectF((row / keyRows) * columnWidth,
                                   keyTop + (row % keyRows) * keyLine, columnWidth, 0),
                            line, Qt::AlignLeft);
        }
        footer();
    }
    if (!painter.end()) {
        result.error = u"the pages could not be finished"_s;
        return result;
    }
    result.ok = true;
    return result;
}

TPrintResult PrintTestToPdf(const daTest &test, const TPrintOptions &options,
                            const QString &pdfPath)
{
    TPrintResult result;
    // Drawn in memory first, then saved like every other file of ours: a target that is no
    // regular file is refused, and a PDF saved over keeps its permissions, owner and group.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        writer.setCreator(u"Tavik"_s);
        writer.setTitle(options.title);
        result = PrintTest(test, options, writer);
    }
    if (!result.ok)
        return result;
    const tavik::SaveResult saved = tavik::SaveWholeFile(pdfPath, pdf.data());
    if (!saved.ok) {
        result.ok = false;
        result.error = saved.errorText;
    }
    return result;
}
