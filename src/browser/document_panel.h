#pragma once

// One document panel of the main window: the page's view (with its zoom), its find bar and its
// button bar (paging, counter, description, six themes). The window makes it twice, left and right;
// the controls carry their side's names (BB_lTheme1, BB_rTheme1, ...) and tags, and the window
// connects their clicks to its handlers.

#include <QWidget>

#include <array>

class BevelPanel;
class DocumentView;
class FindBar;
class QLabel;
class QPushButton;

class DocumentPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentPanel)

public:
    // side: 0 left (Panel1), 1 right (Panel2). The right panel may never be shown: its web
    // view is made when it first is.
    DocumentPanel(int side, QWidget *parent);

    int side() const { return m_side; }
    DocumentView *view() const { return m_view; }
    FindBar *findBar() const { return m_find; }
    BevelPanel *bar() const { return m_bar; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *counter() const { return m_counter; }
    QPushButton *descriptionButton() const { return m_description; }
    // Theme buttons 1 to 6, in number order.
    const std::array<QPushButton *, 6> &themeButtons() const { return m_themes; }

private:
    int m_side;
    DocumentView *m_view = nullptr;
    FindBar *m_find = nullptr;
    BevelPanel *m_bar = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_description = nullptr;
    std::array<QPushButton *, 6> m_themes{};
};
