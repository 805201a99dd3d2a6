#pragma once

// The find bar under a document panel: a field that finds as the user types, previous and
// next, the count of matches and a close button. Its texts come from the language table.

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

class FindBar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)

public:
    // side: 'l' or 'r', for the names of the controls.
    FindBar(QChar side, QWidget *parent = nullptr);

    QString text() const;
    // Shows the bar with the focus in its field, the text selected.
    void open();
    // Hides the bar; closed() asks the panel to clear the highlight.
    void close();

    // The outcome of a search: activeMatch from 1, 0 with no match; an empty text shows
    // nothing.
    void showResult(int activeMatch, int matches);
    // Writes the count again in the current language.
    void retranslate();

Q_SIGNALS:
    void findRequested(const QString &text, bool backward);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateCount();

    QLineEdit *m_edit = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_count = nullptr;
    int m_active = 0;
    int m_matches = -1; // -1: nothing searched yet
};
