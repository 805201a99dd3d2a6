#include "corewidgets/preferences_unit.h"

#include "core/language_table.h"
#include "core/refresh.h"
#include "core/support_unit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{
Q_LOGGING_CATEGORY(lcLanguage, "tavik.language")
} // namespace

// The controls of the windows that ApplyLanguage writes to, looked up by objectName. The
// windows are found again at every call (a window may have come or gone), but each window's
// controls are collected once and kept while that window lives: a refresh runs at every click.
class LanguageTargets
{
public:
    void findWindows()
    {
        m_windows.clear();
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            const QString name = window->objectName();
            if (isTargetWindow(name) && !m_windows.contains(name))
                m_windows.insert(name, window);
        }
    }

    QWidget *window(QStringView name) const { return m_windows.value(name.toString()); }

    QObject *control(QStringView windowName, const QString &name)
    {
        QWidget *w = window(windowName);
        if (!w)
            return nullptr;
        Controls &controls = m_controls[windowName.toString()];
        if (controls.window != w) {
            controls.window = w;
            controls.byName.clear();
            controls.reported.clear();
            collect(w, controls.byName);
        }
        QObject *control = controls.byName.value(name);
        // A control renamed in its window but not in the table would keep its text silently;
        // said once per window, as every refresh asks again.
        if (!control && !controls.reported.contains(name)) {
            controls.reported.insert(name);
            qCWarning(lcLanguage, "ApplyLanguage: no control %s in %s", qUtf8Printable(name),
                      qUtf8Printable(windowName.toString()));
        }
        return control;
    }

private:
    struct Controls {
        QPointer<QWidget> window;
        QHash<QString, QPointer<QObject>> byName;
        QSet<QString> reported;
    };

    static bool isTargetWindow(const QString &name)
    {
        return name == MainFormName || name == TestingFormName || name == QMFormName ||
               name == OptionsFormName || name == ReviewFormName || name == SearchFormName ||
               name == PrintFormName || name == ResultsFormName;
    }

    // A window's own controls: its descendants, without those of other windows it parents
    // (the testing window and the question manager belong to the main window). Pop-ups such
    // as menus belong to the window that opens them.
    static void collect(const QObject *parent, QHash<QString, QPointer<QObject>> &into)
    {
        for (QObject *child : parent->children()) {
            if (const auto *w = qobject_cast<QWidget *>(child);
                w && w->isWindow() && w->windowType() != Qt::Popup)
                continue;
            const QString name = child->objectName();
            if (!name.isEmpty() && !into.contains(name))
                into.insert(name, child);
            collect(child, into);
        }
    }

    QHash<QString, QWidget *> m_windows;
    QHash<QString, Controls> m_controls; // by window name
};

namespace
{

QTabWidget *tabWidgetOfPage(QWidget *page)
{
    QWidget *stack = page->parentWidget();
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// Set only when they change: every refresh applies the texts again, and a screen reader
// would hear of each control renamed to the same name.
void setName(QObject *target, const QString &text)
{
    auto *widget = qobject_cast<QWidget *>(target);
    if (widget && widget->accessibleName() != text)
        widget->setAccessibleName(text);
}

void setDescription(QWidget *widget, const QString &text)
{
    if (widget->accessibleDescription() != text)
        widget->setAccessibleDescription(text);
}

void setCaption(QObject *target, const QString &text)
{
    if (auto *menu = qobject_cast<QMenu *>(target)) {
        menu->setTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(target)) {
        action->setText(text);
    } else if (auto *widget = qobject_cast<QWidget *>(target)) {
        if (QTabWidget *tabs = tabWidgetOfPage(widget))
            tabs->setTabText(tabs->indexOf(widget), text);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            box->setTitle(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A field with no label is named by the text it shows while empty.
            edit->setPlaceholderText(text);
            setName(edit, text);
        }
    }
}

void setHint(QObject *target, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(target)) {
        action->setToolTip(text);
        action->setStatusTip(text);
    } else if (auto *widget = qobject_cast<QWidget *>(target)) {
        widget->setToolTip(text);
        widget->setStatusTip(text);
        setDescription(widget, text);
        // A button that shows only a picture says nothing else of what it does.
        if (auto *button = qobject_cast<QAbstractButton *>(widget);
            button && button->text().isEmpty())
            setName(button, text);
    }
}

void applyPositions(LanguageTargets &targets, QStringView windowName, bool czech)
{
    for (const TLanguagePosition &p : LanguagePositions()) {
        if (p.window != windowName)
            continue;
        auto *w = qobject_cast<QWidget *>(targets.control(windowName, p.control.toString()));
        if (!w)
            continue;
        const int left = czech ? p.czLeft : p.enLeft;
        const int width = czech ? p.czWidth : p.enWidth;
        w->setGeometry(left, w->y(), width < 0 ? w->width() : width, w->height());
    }
}

} // namespace

TOptions_Form::TOptions_Form(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_targets(std::make_unique<LanguageTargets>())
{
    setObjectName(OptionsFormName.toString());
    setWindowTitle(u"Preferences"_s);

    // Captions come from the language table.
    RG_Language = new QGroupBox(this);
    RG_Language->setObjectName(u"RG_Language"_s);
    m_languageItems = new QButtonGroup(this);
    auto *items = new QVBoxLayout(RG_Language);
    for (int index = 0; index < 2; ++index) {
        auto *radio = new QRadioButton(RG_Language);
        radio->setObjectName(u"RG_Language_"_s + QString::number(index));
        items->addWidget(radio);
        m_languageItems->addButton(radio, index);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RG_Language);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only the user's clicks: the selection made in FormCreate is not a choice.
    connect(m_languageItems, &QButtonGroup::idClicked, this, &TOptions_Form::RG_LanguageClick);
    fitTitle();
    FormCreate();
}

TOptions_Form::~TOptions_Form() = default;

void TOptions_Form::FormCreate()
{
    if (QAbstractButton *current = m_languageItems->button(Language))
        current->setChecked(true);
}

void TOptions_Form::RG_LanguageClick(int index)
{
    if (!AppReady || index < 0)
        return;
    Language = static_cast<quint8>(index);
    ApplyLanguage(Language);
    RefreshAll();
}

void TOptions_Form::ApplyLanguage(quint8 language)
{
    if (language != langCzech && language != langEnglish)
        return;
    const bool czech = language == langCzech;
    LanguageTargets &targets = *m_targets;
    targets.findWindows();

    for (const TLanguageRow &row : LanguageRows()) {
        switch (row.step) {
        case LanguageStep::TreeCaptions:
            // Until the contents file has been read the tree's nodes have no records.
            if (!ReloadContents)
                Q_EMIT treeCaptionsRequested(language);
            break;
        case LanguageStep::Positions:
            applyPositions(targets, row.window, czech);
            break;
        case LanguageStep::HelpFile:
            HelpFile = AppDir + (czech ? u"tavik_cz.html"_s : u"tavik_en.html"_s);
            break;
        case LanguageStep::Text: {
            if (row.role == TextRole::Format || !TextApplies(row.when, WorkMode))
                break;
            QString text = (czech ? row.cz : row.en).toString();
            if (row.role == TextRole::Title) {
                QWidget *window = targets.window(row.window);
                if (!window)
                    break;
                // Set afresh every time, so the suffix never repeats.
                if (row.window == MainFormName && MasterMode)
                    text += MasterModeSuffix;
                window->setWindowTitle(text);
                break;
            }
            QString name = row.control.toString();
            if (row.role == TextRole::Item)
                name += u'_' + QString::number(row.item);
            QObject *target = targets.control(row.window, name);
            if (!target)
                break;
            if (row.role != TextRole::Hint && !AccessKeyApplies(row.window, name, WorkMode))
                text = WithoutAccessKey(text);
            if (row.role == TextRole::Hint)
                setHint(target, text);
            else if (row.role == TextRole::Name)
                setName(target, text);
            else
                setCaption(target, text);
            break;
        }
        }
    }
}

void TOptions_Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange)
        fitTitle();
}

void TOptions_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The arrows choose at once, without a Tab first.
    if (QAbstractButton *current = m_languageItems->checkedButton())
        current->setFocus(Qt::ActiveWindowFocusReason);
}

void TOptions_Form::fitTitle()
{
    // The language choice alone would make a window so narrow that a window manager shows its
    // title as "…". The title bar holds the title in bold beside the window's icon and, in
    // many window managers, three buttons: room for them all.
    constexpr int TitleBarButtons = 128;
    if (!RG_Language || !layout())
        return; // still being built
    QFont titleFont = font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + TitleBarButtons;
    const QMargins margins = layout()->contentsMargins();
    RG_Language->setMinimumWidth(qMax(0, needed - margins.left() - margins.right()));
}

void TOptions_Form::keyPressEvent(QKeyEvent *event)
{
    FormKeyPress(event);
}

void TOptions_Form::FormKeyPress(QKeyEvent *event)
{
    if (EscapeCloses && event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TOptions_Form::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TOptions_Form::FormClose(QCloseEvent *event)
{
    event->accept();
    Q_EMIT mainWindowForwardRequested();
}
