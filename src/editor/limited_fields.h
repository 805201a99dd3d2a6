#pragma once

// Text fields whose typing limit does not cut what the program puts in them: a text read from a
// file may be longer than a user may type, and it must be shown and kept whole.

#include <QLineEdit>
#include <QPlainTextEdit>

class LengthCeilingValidator;

// A single-line field: typing, pasting and dropping cannot make the text longer than the limit,
// or than the longer text last set with setFieldText, until the text gets shorter again.
class LimitedLineEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LimitedLineEdit)

public:
    LimitedLineEdit(int typingLimit, QWidget *parent = nullptr);
    // Sets the text whatever its length.
    void setFieldText(const QString &text);
    int typingLimit() const { return m_typingLimit; }

private:
    int m_typingLimit;
    LengthCeilingValidator *m_validator;
};

// A multi-line field with the same rule. Its length is counted as the text is stored, each line
// break as two characters.
class LimitedMemo final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LimitedMemo)

public:
    LimitedMemo(int typingLimit, QWidget *parent = nullptr);
    // Shows a stored text (line breaks as "\r\n"), whatever its length.
    void setStoredText(const QString &text);
    // The text as it is stored: every line break as "\r\n".
    QString storedText() const;
    int typingLimit() const { return m_typingLimit; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many stored characters an insertion may add in place of the selection.
    qsizetype room() const;
    // The longest start of `text` that fits into `room` stored characters.
    static QString fitting(const QString &text, qsizetype room);

    int m_typingLimit;
};
