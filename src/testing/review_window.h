#pragma once

#include "testinglogic/review.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

// A topic the reference search found for a question.
struct TFoundTopic {
    QString indexName;
    QString caption;
};

struct TTopicLookup {
    bool ready = false; // the search index is complete
    QList<TFoundTopic> topics;
    QStringList words; // the words looked up
};

// The review of an evaluated test, question by question; read-only. A handler changes the
// navigator and calls RefreshReview, which shows its state.
class TReview_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TReview_Form)

public:
    // The best topics for a question's text (LookUpText).
    using LookUp = std::function<TTopicLookup(const QString &text)>;

    explicit TReview_Form(QWidget *parent = nullptr);

    // Takes the evaluated test (nothing while a test is running) and shows its first question.
    void setReview(const QList<TReviewQuestion> &questions);
    void RefreshReview();
    // The reference search; without one there is no "Look it up".
    void setLookUp(LookUp lookUp);
    // The panel that shows a chosen topic beside the question (a document view the program
    // makes, so that this window needs no web engine); it appears with the topics found.
    void setDocumentPanel(QWidget *panel);
    QWidget *documentPanel() const { return m_documentPanel; }

    const TReviewNavigator &navigator() const { return m_navigator; }
    // Whether "Practise mistakes" is offered: the test had questions answered wrongly.
    void setPractiseEnabled(bool enabled);
    // The window the review is opened from: kept above it by the window manager, also after
    // the web view of the document panel has made the review's window anew.
    void setOwner(QWidget *owner);
    // Sized within `area`, the screen's available area, with the window manager's frame
    // (`frame`) around it.
    void fitInto(const QRect &area, const QMargins &frame);

public Q_SLOTS:
    void BB_Review_PreviousClick();
    void BB_Review_NextClick();
    void CB_Review_QuestionChange(int index);
    void CB_Review_MistakesClick(bool on);
    void BB_Review_LookUpClick();
    void LB_Review_TopicsClick();

Q_SIGNALS:
    // A topic chosen from the search, or the best one found: the document panel shows it.
    void topicChosen(const QString &indexName, const QString &caption);
    // "Practise mistakes": the testing window closes the review and starts the practice.
    void practiseRequested();

protected:
    bool event(QEvent *event) override;

private:
    void keepAboveOwner();
    void buildControls();
    void showQuestion(const TReviewQuestion &question);
    void clearLookUp();
    // The topics column beside the question, and the window wide enough for it.
    void showTopicsColumn(bool shown);
    QString text(QStringView name) const;

    QList<TReviewQuestion> m_questions;
    TReviewNavigator m_navigator;
    LookUp m_lookUp;
    std::array<QImage, QuestionSlots> m_images; // the review's own, apart from the test's
    qint32 m_imagesOf = -1;                     // position whose pictures are decoded

    QPushButton *m_previous = nullptr;
    QComboBox *m_question = nullptr;
    QPushButton *m_next = nullptr;
    QCheckBox *m_mistakesOnly = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_questionText = nullptr;
    QGroupBox *m_imageGroup = nullptr;
    std::array<QLabel *, QuestionSlots> m_pictures{};
    std::array<QLabel *, QuestionSlots> m_letters{};
    QLabel *m_imagesMissing = nullptr;
    QGroupBox *m_answerGroup = nullptr;
    std::array<QCheckBox *, QuestionSlots> m_ticks{};
    std::array<QLabel *, QuestionSlots> m_answers{};
    std::array<QLabel *, QuestionSlots> m_verdicts{};
    QPushButton *m_lookUpButton = nullptr;
    QLabel *m_searchLabel = nullptr;
    QListWidget *m_topics = nullptr;
    QPushButton *m_practise = nullptr;
    QPushButton *m_close = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_topicsColumn = nullptr;
    QWidget *m_documentPanel = nullptr;
    QPointer<QWidget> m_owner;
};
