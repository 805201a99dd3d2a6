#include "editor/limited_fields.h"

#include "editorlogic/editor_logic.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>

// Accepts a text up to the ceiling; a shorter text lowers the ceiling back to the limit, so a
// long text set by the program can be edited down but never typed longer.
class LengthCeilingValidator final : public QValidator
{
public:
    LengthCeilingValidator(int limit, QObject *parent)
        : QValidator(parent), m_limit(limit), m_ceiling(limit)
    {
    }

    void allow(qsizetype length) { m_ceiling = std::max<qsizetype>(m_limit, length); }

    State validate(QString &input, int &) const override
    {
        if (input.size() > m_ceiling)
            return Invalid;
        m_ceiling = std::max<qsizetype>(m_limit, input.size());
        return Acceptable;
    }

private:
    qsizetype m_limit;
    mutable qsizetype m_ceiling;
};

LimitedLineEdit::LimitedLineEdit(int typingLimit, QWidget *parent)
    : QLineEdit(parent), m_typingLimit(typingLimit),
      m_validator(new LengthCeilingValidator(typingLimit, this))
{
    // setMaxLength would cut texts set by the program too; the validator only stops typing.
    setValidator(m_validator);
}

void LimitedLineEdit::setFieldText(const QString &text)
{
    m_validator->allow(text.size());
    setText(text);
}

LimitedMemo::LimitedMemo(int typingLimit, QWidget *parent)
    : QPlainTextEdit(parent), m_typingLimit(typingLimit)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LimitedMemo::setStoredText(const QString &text)
{
    setPlainText(text);
}

QString LimitedMemo::storedText() const
{
    // The raw text keeps characters that toPlainText() would change (a no-break space).
    return StoredTextFromDocument(document()->toRawText());
}

qsizetype LimitedMemo::room() const
{
    const qsizetype length = StoredTextLength(document()->toRawText());
    const qsizetype selected = StoredTextLength(textCursor().selectedText());
    return std::max<qsizetype>(m_typingLimit, length) - (length - selected);
}

QString LimitedMemo::fitting(const QString &text, qsizetype room)
{
    if (StoredTextLength(text) <= room)
        return text;
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step =
            (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ? 2 : 1;
        const qsizetype cost = StoredTextLength(QStringView(text).mid(i, step));
        if (used + cost > room)
            break;
        used += cost;
        i += step;
    }
    return text.left(i);
}

void LimitedMemo::keyPressEvent(QKeyEvent *event)
{
    qsizetype cost = 0;
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (lineBreak && !(event->modifiers() & Qt::ControlModifier))
        cost = 2;
    else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
             !(event->modifiers() & Qt::ControlModifier))
        cost = StoredTextLength(event->text());
    if (cost > 0 && cost > room()) {
        event->accept();
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString fit = fitting(commit, room());
    if (fit.size() == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent shortened(event->preeditString(), event->attributes());
    shortened.setCommitString(fit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&shortened);
    event->accept();
}

void LimitedMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const QString fit = fitting(source->text(), room());
    if (!fit.isEmpty())
        insertPlainText(fit);
}
