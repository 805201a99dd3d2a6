#include "testing/review_window.h"

#include "core/language_table.h"
#include "core/support_unit.h"
#include "jpeg/jpeg_loader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

const std::array<QStringView, QuestionSlots> SlotLetters{u"(a)", u"(b)", u"(c)",
                                                         u"(d)", u"(e)", u"(f)"};
constexpr int IndexNameRole = Qt::UserRole;

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Texts of the test file are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Shows a tick given in the test; a click does not change it, and it is not greyed out.
class ReadOnlyTick final : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

void setMarkColour(QLabel *label, const QColor &colour, bool bold)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

TReview_Form::TReview_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(ReviewFormName.toString());
    setWindowTitle(u"Review of the test"_s);
    setModal(true);
    buildControls();
    resize(700, 760);
    setLookUp({});
}

void TReview_Form::buildControls()
{
    auto *column = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    BB_Review_Previous = new QPushButton(this);
    BB_Review_Previous->setObjectName(u"BB_Review_Previous"_s);
    BB_Review_Previous->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    connect(BB_Review_Previous, &QPushButton::clicked, this,
            &TReview_Form::BB_Review_PreviousClick);
    CB_Review_Question = new QComboBox(this);
    CB_Review_Question->setObjectName(u"CB_Review_Question"_s);
    CB_Review_Question->setMinimumContentsLength(14);
    connect(CB_Review_Question, &QComboBox::activated, this,
            &TReview_Form::CB_Review_QuestionChange);
    BB_Review_Next = new QPushButton(this);
    BB_Review_Next->setObjectName(u"BB_Review_Next"_s);
    BB_Review_Next->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    BB_Review_Next->setLayoutDirection(Qt::RightToLeft); // picture right of the caption
    connect(BB_Review_Next, &QPushButton::clicked, this, &TReview_Form::BB_Review_NextClick);
    CB_Review_Mistakes = new QCheckBox(this);
    CB_Review_Mistakes->setObjectName(u"CB_Review_Mistakes"_s);
    connect(CB_Review_Mistakes, &QCheckBox::clicked, this, &TReview_Form::CB_Review_MistakesClick);
    bar->addWidget(BB_Review_Previous);
    bar->addWidget(CB_Review_Question);
    bar->addWidget(BB_Review_Next);
    bar->addSpacing(12);
    bar->addWidget(CB_Review_Mistakes);
    bar->addStretch(1);
    column->addLayout(bar);

    LReview_Counts = plainLabel(this, u"LReview_Counts"_s);
    QFont bold = LReview_Counts->font();
    bold.setBold(true);
    LReview_Counts->setFont(bold);
    column->addWidget(LReview_Counts);

    // The question can be long and have pictures: it scrolls, the bars stay.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"SA_Review"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);

    LReview_Text = plainLabel(page, u"LReview_Text"_s);
    LReview_Text->setWordWrap(true);
    LReview_Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pageColumn->addWidget(LReview_Text);

    GB_Review_Images = new QGroupBox(page);
    GB_Review_Images->setObjectName(u"GB_Review_Images"_s);
    auto *grid = new QGridLayout(GB_Review_Images);
    for (int k = 0; k < QuestionSlots; ++k) {
        auto *cell = new QVBoxLayout;
        auto *picture = new QLabel(GB_Review_Images);
        picture->setObjectName(u"ReviewImage%1"_s.arg(k + 1));
        picture->setFixedSize(200, 200); // as large as in the test, stretched the same way
        picture->setScaledContents(true);
        auto *letter = new QLabel(SlotLetters[size_t(k)].toString(), GB_Review_Images);
        letter->setAlignment(Qt::AlignHCenter);
        letter->setFixedWidth(200); // centred below its picture
        cell->addWidget(picture);
        cell->addWidget(letter);
        grid->addLayout(cell, k / 3, k % 3);
        m_pictures[size_t(k)] = picture;
        m_letters[size_t(k)] = letter;
    }
    pageColumn->addWidget(GB_Review_Images);
    LReview_ImagesMissing = plainLabel(page, u"LReview_ImagesMissing"_s);
    pageColumn->addWidget(LReview_ImagesMissing);

    GB_Review_Answers = new QGroupBox(page);
    GB_Review_Answers->setObjectName(u"GB_Review_Answers"_s);
    auto *answers = new QGridLayout(GB_Review_Answers);
    answers->setColumnStretch(2, 1);
    for (int k = 0; k < QuestionSlots; ++k) {
        auto *tick = new ReadOnlyTick(GB_Review_Answers);
        tick->setObjectName(u"ReviewTick%1"_s.arg(k + 1));
        tick->setFocusPolicy(Qt::NoFocus);
        auto *letter = new QLabel(SlotLetters[size_t(k)].toString(), GB_Review_Answers);
        auto *answer = plainLabel(GB_Review_Answers, u"ReviewAnswer%1"_s.arg(k + 1));
        answer->setWordWrap(true); // the whole answer, not only its first line as in the test
        auto *verdict = plainLabel(GB_Review_Answers, u"ReviewVerdict%1"_s.arg(k + 1));
        answers->addWidget(tick, k, 0, Qt::AlignTop);
        answers->addWidget(letter, k, 1, Qt::AlignTop);
        answers->addWidget(answer, k, 2, Qt::AlignTop);
        answers->addWidget(verdict, k, 3, Qt::AlignTop | Qt::AlignRight);
        m_ticks[size_t(k)] = tick;
        m_answers[size_t(k)] = answer;
        m_verdicts[size_t(k)] = verdict;
    }
    pageColumn->addWidget(GB_Review_Answers);
    pageColumn->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    auto *lookUpRow = new QHBoxLayout;
    BB_Review_LookUp = new QPushButton(this);
    BB_Review_LookUp->setObjectName(u"BB_Review_LookUp"_s);
    BB_Review_LookUp->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(BB_Review_LookUp, &QPushButton::clicked, this, &TReview_Form::BB_Review_LookUpClick);
    LReview_Search = plainLabel(this, u"LReview_Search"_s);
    LReview_Search->setWordWrap(true);
    BB_Review_Close = new QPushButton(this);
    BB_Review_Close->setObjectName(u"BB_Review_Close"_s);
    connect(BB_Review_Close, &QPushButton::clicked, this, &QDialog::accept);
    lookUpRow->addWidget(BB_Review_LookUp);
    lookUpRow->addWidget(LReview_Search, 1);
    lookUpRow->addWidget(BB_Review_Close);
    column->addLayout(lookUpRow);
    LB_Review_Topics = new QListWidget(this);
    LB_Review_Topics->setObjectName(u"LB_Review_Topics"_s);
    LB_Review_Topics->setMaximumHeight(110);
    connect(LB_Review_Topics, &QListWidget::itemActivated, this,
            &TReview_Form::LB_Review_TopicsClick);
    connect(LB_Review_Topics, &QListWidget::itemClicked, this,
            &TReview_Form::LB_Review_TopicsClick);
    column->addWidget(LB_Review_Topics);
}

QString TReview_Form::text(QStringView name) const
{
    return LanguageText(ReviewFormName, name, Language);
}

void TReview_Form::setLookUp(LookUp lookUp)
{
    m_lookUp = std::move(lookUp);
    BB_Review_LookUp->setVisible(bool(m_lookUp));
    clearLookUp();
}

void TReview_Form::setReview(const QList<TReviewQuestion> &questions)
{
    // The answers are not to be seen before the test is evaluated.
    m_questions = TestingState == stTest ? QList<TReviewQuestion>{} : questions;
    m_navigator = TReviewNavigator(m_questions);
    m_imagesOf = -1;
    for (QImage &image : m_images)
        image = QImage();
    CB_Review_Mistakes->setChecked(false);
    clearLookUp();
    RefreshReview();
}

void TReview_Form::RefreshReview()
{
    const QList<qint32> &shown = m_navigator.shown();
    {
        const QSignalBlocker quiet(CB_Review_Question);
        CB_Review_Question->clear();
        for (const qint32 position : shown) {
            QString item = text(u"QuestionItem").arg(position + 1);
            if (m_questions.at(position).hasMistakes())
                item += text(u"MistakeMark");
            CB_Review_Question->addItem(item, position);
        }
        CB_Review_Question->setCurrentIndex(int(shown.indexOf(m_navigator.current())));
    }
    CB_Review_Question->setEnabled(!shown.isEmpty());
    BB_Review_Previous->setEnabled(m_navigator.canPrevious());
    BB_Review_Next->setEnabled(m_navigator.canNext());
    CB_Review_Mistakes->setChecked(m_navigator.onlyMistakes());

    const qint32 current = m_navigator.current();
    const bool any = current >= 0 && current < m_questions.size();
    LReview_Text->setVisible(any);
    GB_Review_Answers->setVisible(any);
    BB_Review_LookUp->setEnabled(any);
    if (!any) {
        LReview_Counts->setText(m_navigator.onlyMistakes() ? text(u"NoMistakes") : QString());
        GB_Review_Images->hide();
        LReview_ImagesMissing->hide();
        return;
    }
    showQuestion(m_questions.at(current));
}

void TReview_Form::showQuestion(const TReviewQuestion &question)
{
    LReview_Counts->setText(
        text(u"Counts").arg(question.correctFound).arg(question.correctTotal).arg(question.wrong));
    QString body = question.text;
    body.replace(u"\r\n"_s, u"\n"_s);
    LReview_Text->setText(body);

    // The pictures follow the test's rule: a gap among them shows none, with the message.
    std::array<QString, QuestionSlots> paths;
    std::array<bool, QuestionSlots> present{};
    for (int k = 0; k < QuestionSlots; ++k) {
        paths[size_t(k)] = ResolveImagePath(question.images[size_t(k)]);
        present[size_t(k)] = !paths[size_t(k)].isEmpty();
    }
    const TQuestionLayout layout = ComputeQuestionLayout(present);
    if (m_imagesOf != question.position) {
        m_imagesOf = question.position;
        for (int k = 0; k < QuestionSlots; ++k) {
            m_images[size_t(k)] = k < layout.shownImages
                                      ? LoadJpegForSlot(paths[size_t(k)], JpegSlotSize).image
                                      : QImage();
        }
    }
    for (int k = 0; k < QuestionSlots; ++k) {
        const bool shown = k < layout.shownImages;
        m_pictures[size_t(k)]->setPixmap(shown ? QPixmap::fromImage(m_images[size_t(k)])
                                               : QPixmap());
        m_pictures[size_t(k)]->setVisible(shown);
        m_letters[size_t(k)]->setVisible(shown);
    }
    GB_Review_Images->setVisible(layout.shownImages > 0);
    LReview_ImagesMissing->setVisible(!layout.inOrder);
    LReview_ImagesMissing->setText(
        (Language == langCzech ? msgImagesNotFound.cz : msgImagesNotFound.en).toString());

    for (int k = 0; k < QuestionSlots; ++k) {
        const TReviewAnswer &answer = question.answers[size_t(k)];
        m_ticks[size_t(k)]->setChecked(answer.ticked);
        m_answers[size_t(k)]->setText(answer.text);
        QLabel *verdict = m_verdicts[size_t(k)];
        switch (answer.verdict) {
        case TAnswerVerdict::Found:
            verdict->setText(text(u"Found"));
            setMarkColour(verdict, QColor(0, 128, 0), false);
            break;
        case TAnswerVerdict::Missed:
            verdict->setText(text(u"Missed"));
            setMarkColour(verdict, Qt::red, true);
            break;
        case TAnswerVerdict::WronglyTicked:
            verdict->setText(text(u"WronglyTicked"));
            setMarkColour(verdict, Qt::red, true);
            break;
        case TAnswerVerdict::None:
            verdict->setText(answer.correct ? text(u"NotJudged") : QString());
            setMarkColour(verdict, palette().color(QPalette::WindowText), false);
            break;
        }
        // The correct answers stand out, whatever was ticked.
        QFont font = m_answers[size_t(k)]->font();
        font.setBold(answer.correct);
        m_answers[size_t(k)]->setFont(font);
    }
}

void TReview_Form::clearLookUp()
{
    LB_Review_Topics->clear();
    LB_Review_Topics->hide();
    LReview_Search->clear();
}

void TReview_Form::BB_Review_PreviousClick()
{
    m_navigator.previous();
    clearLookUp();
    RefreshReview();
}

void TReview_Form::BB_Review_NextClick()
{
    m_navigator.next();
    clearLookUp();
    RefreshReview();
}

void TReview_Form::CB_Review_QuestionChange(int index)
{
    m_navigator.jumpTo(CB_Review_Question->itemData(index).toInt());
    clearLookUp();
    RefreshReview();
}

void TReview_Form::CB_Review_MistakesClick(bool on)
{
    const qint32 before = m_navigator.current();
    m_navigator.setOnlyMistakes(on);
    if (m_navigator.current() != before)
        clearLookUp();
    RefreshReview();
}

void TReview_Form::BB_Review_LookUpClick()
{
    clearLookUp();
    const qint32 current = m_navigator.current();
    if (!m_lookUp || current < 0 || current >= m_questions.size())
        return;
    const QStringList words = LookUpWords(m_questions.at(current));
    if (words.isEmpty()) {
        LReview_Search->setText(text(u"NoWords"));
        return;
    }
    // An index still being built answers from what it has so far; the reader is told.
    const TTopicLookup found = m_lookUp(words);
    if (!found.ready)
        LReview_Search->setText(text(u"IndexNotReady"));
    else if (found.topics.isEmpty())
        LReview_Search->setText(text(u"NothingFound"));
    else
        LReview_Search->setText((found.words.isEmpty() ? words : found.words).join(u' '));
    for (const TFoundTopic &topic : found.topics) {
        auto *item = new QListWidgetItem(topic.caption, LB_Review_Topics);
        item->setData(IndexNameRole, topic.indexName);
    }
    LB_Review_Topics->setVisible(!found.topics.isEmpty());
}

void TReview_Form::LB_Review_TopicsClick()
{
    const QListWidgetItem *item = LB_Review_Topics->currentItem();
    if (item)
        Q_EMIT topicChosen(item->data(IndexNameRole).toString());
}
