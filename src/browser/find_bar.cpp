#include "browser/find_bar.h"

#include "core/language_table.h"
#include "core/support_unit.h"
#include "corewidgets/standard_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

FindBar::FindBar(QChar side, QWidget *parent) : QFrame(parent)
{
    const QString s(side);
    setObjectName(u"panel_"_s + s + u"Find");
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"ED_"_s + s + u"Find");
    m_edit->setClearButtonEnabled(true);
    // Named for the language table, which gives the clear button its hint and name.
    if (auto *clear = m_edit->findChild<QToolButton *>())
        clear->setObjectName(u"BB_"_s + s + u"FindClear");
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);

    const auto button = [&](const QString &name, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(u"BB_"_s + s + name);
        b->setIcon(StandardIcon(icon));
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    m_previous = button(u"FindPrevious"_s, QStyle::SP_ArrowUp);
    m_next = button(u"FindNext"_s, QStyle::SP_ArrowDown);

    m_count = new QLabel(this);
    m_count->setObjectName(u"Label_"_s + s + u"FindCount");
    m_count->setTextFormat(Qt::PlainText);
    m_count->setMinimumWidth(90);
    row->addWidget(m_count);

    m_close = button(u"FindClose"_s, QStyle::SP_DialogCloseButton);

    connect(m_edit, &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT findRequested(text, false); });
    connect(m_previous, &QToolButton::clicked, this,
            [this] { Q_EMIT findRequested(m_edit->text(), true); });
    connect(m_next, &QToolButton::clicked, this,
            [this] { Q_EMIT findRequested(m_edit->text(), false); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    hide();
}

QString FindBar::text() const
{
    return m_edit->text();
}

void FindBar::open()
{
    const bool wasHidden = isHidden();
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    if (wasHidden && !m_edit->text().isEmpty())
        Q_EMIT findRequested(m_edit->text(), false);
}

void FindBar::close()
{
    hide();
    m_active = 0;
    m_matches = -1;
    updateCount();
    Q_EMIT closed();
}

void FindBar::retranslate()
{
    updateCount();
}

void FindBar::showResult(int activeMatch, int matches)
{
    // The engine may still answer a search after the bar has closed.
    if (isHidden())
        return;
    m_active = activeMatch;
    m_matches = m_edit->text().isEmpty() ? -1 : matches;
    updateCount();
}

void FindBar::updateCount()
{
    if (m_matches < 0)
        m_count->clear();
    else if (m_matches == 0)
        m_count->setText(LanguageText(MainFormName, u"FindNone", Language));
    else
        m_count->setText(
            LanguageText(MainFormName, u"FindCount", Language).arg(m_active).arg(m_matches));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT findRequested(m_edit->text(), key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool FindBar::event(QEvent *event)
{
    // Escape belongs to the bar while it has the focus, whatever else uses the key.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QFrame::event(event);
}
