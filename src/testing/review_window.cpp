#include "testing/review_window.h"

#include "core/language_table.h"
#include "core/support_unit.h"
#include "corewidgets/standard_icon.h"
#include "jpeg/jpeg_loader.h"
#include "testing/answer_slots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace
{

constexpr int IndexNameRole = Qt::UserRole;
// The window's width for the question alone, and what it grows by for the page of a topic.
constexpr int QuestionSideWidth = 700;
constexpr int PagePanelWidth = 560;
constexpr int ReviewHeight = 760;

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
    resize(QuestionSideWidth, ReviewHeight);
    setLookUp({});
}

void TReview_Form::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    // The question at the left; the topics found and the page of one of them at the right.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"SP_Review"_s);
    m_splitter->setChildrenCollapsible(false);
    auto *questionSide = new QWidget(m_splitter);
    auto *column = new QVBoxLayout(questionSide);
    column->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    m_previous = new QPushButton(questionSide);
    m_previous->setObjectName(u"BB_Review_Previous"_s);
    m_previous->setIcon(StandardIcon(QStyle::SP_ArrowBack));
    connect(m_previous, &QPushButton::clicked, this, &TReview_Form::BB_Review_PreviousClick);
    m_question = new QComboBox(questionSide);
    m_question->setObjectName(u"CB_Review_Question"_s);
    m_question->setMinimumContentsLength(14);
    connect(m_question, &QComboBox::activated, this, &TReview_Form::CB_Review_QuestionChange);
    m_next = new QPushButton(questionSide);
    m_next->setObjectName(u"BB_Review_Next"_s);
    m_next->setIcon(StandardIcon(QStyle::SP_ArrowForward));
    m_next->setLayoutDirection(Qt::RightToLeft); // picture right of the caption
    connect(m_next, &QPushButton::clicked, this, &TReview_Form::BB_Review_NextClick);
    m_mistakesOnly = new QCheckBox(questionSide);
    m_mistakesOnly->setObjectName(u"CB_Review_Mistakes"_s);
    connect(m_mistakesOnly, &QCheckBox::clicked, this, &TReview_Form::CB_Review_MistakesClick);
    bar->addWidget(m_previous);
    bar->addWidget(m_question);
    bar->addWidget(m_next);
    bar->addSpacing(12);
    bar->addWidget(m_mistakesOnly);
    bar->addStretch(1);
    column->addLayout(bar);

    m_counts = plainLabel(questionSide, u"LReview_Counts"_s);
    QFont bold = m_counts->font();
    bold.setBold(true);
    m_counts->setFont(bold);
    column->addWidget(m_counts);

    // The question can be long and have pictures: it scrolls, the bars stay.
    auto *scroll = new QScrollArea(questionSide);
    scroll->setObjectName(u"SA_Review"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A stop for Tab only while there is something to scroll to: the answers take no focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [scroll](int, int maximum) {
                scroll->setFocusPolicy(maximum > 0 ? Qt::StrongFocus : Qt::NoFocus);
            });
    auto *page = new QWidget(scroll);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);

    m_questionText = plainLabel(page, u"LReview_Text"_s);
    m_questionText->setWordWrap(true);
    m_questionText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pageColumn->addWidget(m_questionText);

    m_imageGroup = new QGroupBox(page);
    m_imageGroup->setObjectName(u"GB_Review_Images"_s);
    auto *grid = new QGridLayout(m_imageGroup);
    for (int k = 0; k < QuestionSlots; ++k) {
        auto *cell = new QVBoxLayout;
        auto *picture = new QLabel(m_imageGroup);
        picture->setObjectName(u"ReviewImage%1"_s.arg(k + 1));
        picture->setFixedSize(200, 200); // as large as in the test, stretched the same way
        picture->setScaledContents(true);
        auto *letter = new QLabel(SlotLetters[size_t(k)].toString(), m_imageGroup);
        letter->setAlignment(Qt::AlignHCenter);
        letter->setFixedWidth(200); // centred below its picture
        cell->addWidget(picture);
        cell->addWidget(letter);
        grid->addLayout(cell, k / 3, k % 3);
        m_pictures[size_t(k)] = picture;
        m_letters[size_t(k)] = letter;
    }
    pageColumn->addWidget(m_imageGroup);
    m_imagesMissing = plainLabel(page, u"LReview_ImagesMissing"_s);
    pageColumn->addWidget(m_imagesMissing);

    m_answerGroup = new QGroupBox(page);
    m_answerGroup->setObjectName(u"GB_Review_Answers"_s);
    auto *answers = new QGridLayout(m_answerGroup);
    answers->setColumnStretch(2, 1);
    for (int k = 0; k < QuestionSlots; ++k) {
        auto *tick = new ReadOnlyTick(m_answerGroup);
        tick->setObjectName(u"ReviewTick%1"_s.arg(k + 1));
        tick->setFocusPolicy(Qt::NoFocus);
        // Named by its answer once one is shown; by its letter until then, as in the test.
        tick->setAccessibleName(SlotLetters[size_t(k)].toString());
        auto *letter = new QLabel(SlotLetters[size_t(k)].toString(), m_answerGroup);
        auto *answer = plainLabel(m_answerGroup, u"ReviewAnswer%1"_s.arg(k + 1));
        answer->setWordWrap(true); // the whole answer, not only its first line as in the test
        auto *verdict = plainLabel(m_answerGroup, u"ReviewVerdict%1"_s.arg(k + 1));
        answers->addWidget(tick, k, 0, Qt::AlignTop);
        answers->addWidget(letter, k, 1, Qt::AlignTop);
        answers->addWidget(answer, k, 2, Qt::AlignTop);
        answers->addWidget(verdict, k, 3, Qt::AlignTop | Qt::AlignRight);
        m_ticks[size_t(k)] = tick;
        m_answers[size_t(k)] = answer;
        m_verdicts[size_t(k)] = verdict;
    }
    pageColumn->addWidget(m_answerGroup);
    pageColumn->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    m_topicsColumn = new QWidget(m_splitter);
    m_topicsColumn->setObjectName(u"TopicsColumn"_s);
    auto *topicsColumn = new QVBoxLayout(m_topicsColumn);
    topicsColumn->setContentsMargins(0, 0, 0, 0);
    m_topics = new QListWidget(m_topicsColumn);
    m_topics->setObjectName(u"LB_Review_Topics"_s);
    // Three topics at most, each on its line, with no scrolling.
    m_topics->setFixedHeight(m_topics->fontMetrics().height() * 3 + 4 * m_topics->frameWidth() +
                             12);
    connect(m_topics, &QListWidget::itemActivated, this, &TReview_Form::LB_Review_TopicsClick);
    connect(m_topics, &QListWidget::itemClicked, this, &TReview_Form::LB_Review_TopicsClick);
    topicsColumn->addWidget(m_topics);
    topicsColumn->addStretch(1); // the document panel takes it once there is one
    m_splitter->addWidget(questionSide);
    m_splitter->addWidget(m_topicsColumn);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    m_topicsColumn->hide();
    outer->addWidget(m_splitter, 1);

    auto *lookUpRow = new QHBoxLayout;
    m_lookUpButton = new QPushButton(this);
    m_lookUpButton->setObjectName(u"BB_Review_LookUp"_s);
    m_lookUpButton->setIcon(StandardIcon(QStyle::SP_FileDialogContentsView));
    connect(m_lookUpButton, &QPushButton::clicked, this, &TReview_Form::BB_Review_LookUpClick);
    m_searchLabel = plainLabel(this, u"LReview_Search"_s);
    m_searchLabel->setWordWrap(true);
    m_practise = new QPushButton(this);
    m_practise->setObjectName(u"BB_Review_Practise"_s);
    m_practise->setEnabled(false);
    connect(m_practise, &QPushButton::clicked, this, &TReview_Form::practiseRequested);
    m_close = new QPushButton(this);
    m_close->setObjectName(u"BB_Review_Close"_s);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    lookUpRow->addWidget(m_lookUpButton);
    lookUpRow->addWidget(m_searchLabel, 1);
    lookUpRow->addWidget(m_practise);
    lookUpRow->addWidget(m_close);
    outer->addLayout(lookUpRow);
}

void TReview_Form::setOwner(QWidget *owner)
{
    m_owner = owner;
    keepAboveOwner();
}

void TReview_Form::keepAboveOwner()
{
    QWindow *own = windowHandle();
    if (own && m_owner && m_owner->window()->windowHandle())
        own->setTransientParent(m_owner->window()->windowHandle());
}

bool TReview_Form::event(QEvent *event)
{
    if (event->type() == QEvent::WinIdChange)
        keepAboveOwner();
    return QDialog::event(event);
}

void TReview_Form::fitInto(const QRect &area, const QMargins &frame)
{
    // As high as the question's page is meant to be, as far as the screen has room; the rest
    // scrolls.
    const int roomH = area.height() - frame.top() - frame.bottom();
    const int roomW = area.width() - frame.left() - frame.right();
    resize(qMin(width(), roomW), qMin(ReviewHeight, roomH));
}

void TReview_Form::setPractiseEnabled(bool enabled)
{
    m_practise->setEnabled(enabled);
}

void TReview_Form::setDocumentPanel(QWidget *panel)
{
    auto *column = static_cast<QVBoxLayout *>(m_topicsColumn->layout());
    if (m_documentPanel) {
        column->removeWidget(m_documentPanel);
        m_documentPanel->deleteLater();
    }
    m_documentPanel = panel;
    // In place of the stretch: the page takes the height under the topics.
    if (QLayoutItem *stretch = column->itemAt(1); stretch && stretch->spacerItem())
        delete column->takeAt(1);
    if (panel) {
        panel->setParent(m_topicsColumn);
        column->addWidget(panel, 1);
    } else {
        column->addStretch(1);
    }
}

void TReview_Form::showTopicsColumn(bool shown)
{
    if (shown != m_topicsColumn->isHidden())
        return;
    m_topicsColumn->setVisible(shown);
    if (!shown || !m_documentPanel || !isVisible())
        return;
    // Room for the page beside the question, as far as the screen has it.
    const int wanted = QuestionSideWidth + PagePanelWidth;
    if (width() < wanted) {
        const QRect area = screen() ? screen()->availableGeometry() : QRect();
        const int frame = frameGeometry().width() - width();
        const int fits = area.isValid() ? qMin(wanted, area.width() - frame) : wanted;
        if (fits > width()) {
            resize(fits, height());
            if (area.isValid() && x() + fits + frame > area.right() + 1)
                move(qMax(area.left(), area.right() + 1 - fits - frame), y());
        }
    }
    const int total = m_splitter->width();
    m_splitter->setSizes(
        {total - total * PagePanelWidth / wanted, total * PagePanelWidth / wanted});
}

QString TReview_Form::text(QStringView name) const
{
    return LanguageText(ReviewFormName, name, Language);
}

void TReview_Form::setLookUp(LookUp lookUp)
{
    m_lookUp = std::move(lookUp);
    m_lookUpButton->setVisible(bool(m_lookUp));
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
    m_mistakesOnly->setChecked(false);
    clearLookUp();
    RefreshReview();
}

void TReview_Form::RefreshReview()
{
    const QList<qint32> &shown = m_navigator.shown();
    {
        const QSignalBlocker quiet(m_question);
        m_question->clear();
        for (const qint32 position : shown) {
            QString item = text(u"QuestionItem").arg(position + 1);
            if (m_questions.at(position).hasMistakes())
                item += text(u"MistakeMark");
            m_question->addItem(item, position);
        }
        m_question->setCurrentIndex(int(shown.indexOf(m_navigator.current())));
    }
    m_question->setEnabled(!shown.isEmpty());
    m_previous->setEnabled(m_navigator.canPrevious());
    m_next->setEnabled(m_navigator.canNext());
    m_mistakesOnly->setChecked(m_navigator.onlyMistakes());

    const qint32 current = m_navigator.current();
    const bool any = current >= 0 && current < m_questions.size();
    m_questionText->setVisible(any);
    m_answerGroup->setVisible(any);
    m_lookUpButton->setEnabled(any);
    if (!any) {
        m_counts->setText(m_navigator.onlyMistakes() ? text(u"NoMistakes") : QString());
        m_imageGroup->hide();
        m_imagesMissing->hide();
        return;
    }
    showQuestion(m_questions.at(current));
}

void TReview_Form::showQuestion(const TReviewQuestion &question)
{
    m_counts->setText(
        text(u"Counts").arg(question.correctFound).arg(question.correctTotal).arg(question.wrong));
    QString body = question.text;
    body.replace(u"\r\n"_s, u"\n"_s);
    m_questionText->setText(body);

    // The pictures follow the test's rule: a gap among them shows none, with the message.
    const auto [paths, layout] = LocateQuestionImages(question.images, TImageLocator());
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
    m_imageGroup->setVisible(layout.shownImages > 0);
    m_imagesMissing->setVisible(!layout.inOrder);
    m_imagesMissing->setText(
        (Language == langCzech ? msgImagesNotFound.cz : msgImagesNotFound.en).toString());

    for (int k = 0; k < QuestionSlots; ++k) {
        const TReviewAnswer &answer = question.answers[size_t(k)];
        m_ticks[size_t(k)]->setChecked(answer.ticked);
        m_ticks[size_t(k)]->setAccessibleName(AnswerTickName(size_t(k), answer.text));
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
    // The question takes the room again; the window keeps its size.
    m_topics->clear();
    m_searchLabel->clear();
    showTopicsColumn(false);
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
    m_navigator.jumpTo(m_question->itemData(index).toInt());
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
    // An index still being built answers from what it has so far; the reader is told.
    const TTopicLookup found = m_lookUp(LookUpText(m_questions.at(current)));
    if (found.words.isEmpty())
        m_searchLabel->setText(text(u"NoWords"));
    else if (!found.ready)
        m_searchLabel->setText(text(u"IndexNotReady"));
    else if (found.topics.isEmpty())
        m_searchLabel->setText(text(u"NothingFound"));
    else
        m_searchLabel->setText(found.words.join(u' '));
    for (const TFoundTopic &topic : found.topics) {
        auto *item = new QListWidgetItem(topic.caption, m_topics);
        item->setData(IndexNameRole, topic.indexName);
    }
    if (found.topics.isEmpty())
        return;
    showTopicsColumn(true);
    // A web view shown for the first time makes the window anew, at the bottom of the stack.
    raise();
    activateWindow();
    // The best one at once; a click on another shows that one.
    m_topics->setCurrentRow(0);
    LB_Review_TopicsClick();
}

void TReview_Form::LB_Review_TopicsClick()
{
    const QListWidgetItem *item = m_topics->currentItem();
    if (item)
        Q_EMIT topicChosen(item->data(IndexNameRole).toString(), item->text());
}
