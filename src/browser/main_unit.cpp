#include "browser/main_unit.h"

#include "browser/document_page.h"
#include "browser/document_panel.h"
#include "browser/document_view.h"
#include "browser/find_bar.h"
#include "browser/page_highlight.h"
#include "browser/panel_widgets.h"
#include "browser/rebuild_command.h"
#include "browser/status_panels.h"
#include "contents/document_path.h"
#include "contents/early_listing.h"
#include "contents/panels.h"
#include "core/language_table.h"
#include "core/refresh.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "core/useful_routines_unit.h"
#include "corewidgets/window_frame.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSession, "tavik.session")
Q_LOGGING_CATEGORY(lcContents, "tavik.contents")

namespace
{

constexpr int SidePanelWidth = 185;
constexpr int WideShapeWidth = 161;
constexpr int NarrowShapeWidth = 73;

const QColor Yellow(255, 255, 0);
const QColor Navy(0, 0, 128);

// A node of the tree. Its text is its record's caption in the tree's language, read when it is
// shown: making tens of thousands of nodes then copies no strings, and a change of language
// only tells the view that the texts changed.
class NodeItem final : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    NodeItem(const TNodeRecord &record, const quint8 &treeLanguage)
        : QTreeWidgetItem(Type), m_record(record), m_treeLanguage(treeLanguage)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return m_treeLanguage == langEnglish ? m_record.CaptionEN : m_record.CaptionCZ;
        if (column == 0 && role == TMain_Form::NodeRecordRole)
            return QVariant::fromValue(quintptr(&m_record));
        return QTreeWidgetItem::data(column, role);
    }

    void captionChanged() { emitDataChanged(); }

private:
    const TNodeRecord &m_record;
    const quint8 &m_treeLanguage;
};

void setButtonLook(QPushButton *button, const QColor &color, bool bold)
{
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, color);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    button->setPalette(palette);
}

// Makes a click on a tree's viewport where there is no item a click on the tree: the item view
// would clear the selection at the press, and it reports clicks on items only.
class BlankClickWatcher final : public QObject
{
public:
    BlankClickWatcher(QTreeWidget *tree, std::function<void()> clicked)
        : QObject(tree), m_tree(tree), m_viewport(tree->viewport()), m_clicked(std::move(clicked))
    {
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only mouse events go on to the tree: the viewport sees others while the tree is
        // destroyed.
        const QEvent::Type type = event->type();
        if (watched != m_viewport ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
             type != QEvent::MouseButtonRelease))
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (QTreeWidgetItem *item = m_tree->itemAt(at)) {
            // The expand arrow of a heading opens or closes it on the press, and the item view
            // reports no click for it: it is a click on the tree all the same.
            const bool onArrow =
                item->childCount() > 0 && at.x() < m_tree->visualItemRect(item).left();
            if (type == QEvent::MouseButtonPress)
                m_pressOnArrow = onArrow && mouse->button() == Qt::LeftButton;
            else if (type == QEvent::MouseButtonRelease && std::exchange(m_pressOnArrow, false) &&
                     onArrow)
                m_clicked();
            return false;
        }
        m_pressOnArrow = false;
        if (type == QEvent::MouseButtonRelease) {
            if (mouse->button() == Qt::LeftButton)
                m_clicked();
            return false;
        }
        // The selection stays; the tree takes the focus as a press gives it.
        m_tree->setFocus(Qt::MouseFocusReason);
        return true;
    }

private:
    QTreeWidget *m_tree;
    QObject *m_viewport;
    std::function<void()> m_clicked;
    bool m_pressOnArrow = false;
};

// The topic tree: a key that moves the current topic, and Enter, choose it as a click does.
class TopicTree final : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

    std::function<void()> chosenByKey;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            if (chosenByKey)
                chosenByKey();
            return;
        }
        const QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() != before && chosenByKey)
            chosenByKey();
    }
};

// Whether a document is there: only inside the data folder.
bool fileExists(const QString &path)
{
    return tavik::DocumentPresent(path, DataDir());
}

} // namespace

TMain_Form::TMain_Form(const QStringList &arguments, const QString &appDir, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QStringLiteral("Tavik"));
    setMinimumSize(800, 700);

    createMenu();

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    side_panel = new QWidget(central);
    side_panel->setObjectName(u"side_panel"_s);
    side_panel->setFixedWidth(SidePanelWidth);
    createSidePanel(side_panel);
    row->addWidget(side_panel);

    // The panels cannot be resized by the user; the splitter exists but is never shown.
    auto *splitter = new QFrame(central);
    splitter->setObjectName(u"Splitter1"_s);
    splitter->hide();

    main_panel = new QWidget(central);
    main_panel->setObjectName(u"main_panel"_s);
    main_panel->installEventFilter(this);
    row->addWidget(main_panel, 1);
    createDocumentPanel(0, main_panel);
    createDocumentPanel(1, main_panel);
    // The right panel is hidden until two panels are shown; it keeps this width meanwhile.
    Panel2->setGeometry(0, 0, (1020 - SidePanelWidth) / 2, 600);
    Panel2->hide();

    StatusBar = new StatusPanels(4, central);
    StatusBar->setObjectName(u"StatusBar"_s);
    StatusBar->setPanelAlignment(0, Qt::AlignCenter);
    StatusBar->setOwnerDrawn(1, true);
    StatusBar->setOwnerDrawn(2, true);
    StatusBar->setPanelWidth(3, 50);
    StatusBar->drawPanel = [this](QPainter &painter, int index, const QRect &rect) {
        StatusBarDrawPanel(painter, index, rect);
    };
    column->addWidget(StatusBar);
    setCentralWidget(central);

    layOutPanels();
    updateStatusWidths();
    new FrameWatcher(this, [this] { applyOuterSizes(); });

    FormCreate(arguments, appDir);
    // The window opens with the keyboard in the tree.
    treeView->setFocus(Qt::OtherFocusReason);
    MI_View_qManager->setVisible(MasterMode);
    MI_View_qManager->setEnabled(MasterMode);
    MI_File_Rebuild->setVisible(MasterMode);
    MI_File_Rebuild->setEnabled(MasterMode);
}

TMain_Form::~TMain_Form()
{
    qApp->removeEventFilter(this);
    // The controls go after the status bar: none may clear its hint then.
    disconnect(m_hintSourceGone);
    FormDestroy();
}

void TMain_Form::FormCreate(const QStringList &arguments, const QString &appDir)
{
    MasterMode = MasterModeFromArguments(arguments);
    SeedRandomGenerator(quint32(QDateTime::currentMSecsSinceEpoch()));
    AppDir =
        appDir.isEmpty() ? AppDirFromProgramPath(QCoreApplication::applicationFilePath()) : appDir;

    // Hints: shown in status panel 0, and as light blue pop-ups.
    qApp->installEventFilter(this);
    QPalette hintPalette = QToolTip::palette();
    hintPalette.setColor(QPalette::ToolTipBase, QColor(187, 221, 255));
    hintPalette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hintPalette);

    HelpFile = AppDir + u"tavik_cz.html";
    resize(1020, 770);
    Language = ReadLanguageSetting(SettingsReadPaths());
    ReadPanelSettings();
}

void TMain_Form::ReadPanelSettings()
{
    const bool scripts = ReadDocumentScriptsSetting(SettingsReadPaths());
    WebBrowser1->setScriptsEnabled(scripts);
    WebBrowser2->setScriptsEnabled(scripts);
}

void TMain_Form::FormDestroy()
{
    // No calls out to other windows while this one goes away.
    const QSignalBlocker quiet(treeView);
    const QString settingsPath = SettingsFilePath();
    tavik::SessionMemory memory = SessionToRemember();
    // Outside the maintenance mode the contents file cannot be changed, nor is it restored:
    // what the maintenance mode left stays for its next run.
    if (!MasterMode)
        memory.contentsFile = tavik::ReadSessionMemory(SettingsReadPaths()).contentsFile;
    FreeNodeRecords();
    // A failure is reported once, by the language's write to the same file.
    tavik::WriteSessionMemory(settingsPath, memory);
    WriteLanguageSetting(settingsPath, Language);
}

tavik::SessionMemory TMain_Form::SessionToRemember() const
{
    tavik::SessionMemory memory;
    memory.present = true;
    memory.workMode = WorkMode;
    memory.activePanel = tavik::RightPanelActive(WorkMode) ? u"right"_s : u"left"_s;
    memory.panels[0] = tavik::RememberPanel(LeftState, LeftDescriptionOn);
    memory.panels[1] = tavik::RememberPanel(RightState, RightDescriptionOn);
    for (int side = 0; side < 2; ++side)
        memory.panels[side].zoom = PanelZoom(side) / 100.0;
    memory.geometry = saveGeometry();
    if (ContentsFileName != u"toc.txt")
        memory.contentsFile = ContentsFileName;
    return memory;
}

void TMain_Form::RestoreSession(const tavik::SessionMemory &memory)
{
    if (!memory.present)
        return;
    QStringList dropped;
    // Another contents file only where it can be changed back, and only when it reads well:
    // a start never ends in a message about it.
    if (MasterMode && !memory.contentsFile.isEmpty()) {
        QString dataDir = DataDir();
        dataDir.replace(u'\\', u'/');
        if (tavik::ContentsFileUsable(memory.contentsFile, dataDir) &&
            tavik::ReadContentsFile(dataDir + memory.contentsFile, Language, dataDir).ok) {
            ContentsFileName = memory.contentsFile;
            ReloadContents = true;
            RefreshAll();
        } else {
            dropped << u"contents file %1"_s.arg(memory.contentsFile);
        }
    }

    // A topic restored is checked against its page counts.
    const tavik::FindTopic find = [this](const QString &name) {
        const TNodeRecord *found = FindNodeRecord(name);
        if (found)
            settleDocumentCounts();
        return found;
    };
    const tavik::RestoredPanel left = tavik::RestorePanel(memory.panels[0], find);
    const tavik::RestoredPanel right = tavik::RestorePanel(memory.panels[1], find);
    dropped << left.dropped << right.dropped;
    LeftState = left.state;
    RightState = right.state;
    LeftDescriptionOn = left.descriptionOn;
    RightDescriptionOn = right.descriptionOn;
    WorkMode = tavik::RestoreWorkMode(memory, LeftState.Node, RightState.Node);
    for (int side = 0; side < 2; ++side) {
        if (const std::optional<double> zoom = (side == 0 ? left : right).zoom)
            SetPanelZoom(side, qRound(*zoom * 100));
    }

    if (!memory.geometry.isEmpty()) {
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens << screen->geometry();
        if (tavik::GeometryFitsScreens(memory.geometry, screens) &&
            restoreGeometry(memory.geometry))
            m_outerSizeApplied = true; // the saved size is the outer one already
        else
            dropped << u"geometry"_s;
    }
    if (!dropped.isEmpty())
        qCInfo(lcSession, "not restored: %s", qPrintable(dropped.join(u", "_s)));
    // Contents that the start could not read brought no topic back, and another try would
    // only report the same failure a second time.
    if (!ReloadContents)
        RefreshAll();
}

// Building the window

void TMain_Form::createMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MainMenu"_s);
    // Captions and hints come from the language table.
    const auto addItem = [this](QMenu *menu, const QString &name, QKeySequence shortcut,
                                void (TMain_Form::*handler)()) {
        QAction *action = menu->addAction(QString());
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const QIcon maintenanceIcon(u":/tavik.svg"_s);

    MI_File = bar->addMenu(QString());
    MI_File->setObjectName(u"MI_File"_s);
    m_print = addItem(MI_File, u"MI_File_Print"_s, QKeySequence(Qt::CTRL | Qt::Key_P),
                      &TMain_Form::MI_File_PrintClick);
    MI_File_Rebuild =
        addItem(MI_File, u"MI_File_Rebuild"_s, QKeySequence(), &TMain_Form::MI_File_RebuildClick);
    MI_File_Rebuild->setIcon(maintenanceIcon);
    MI_File->addSeparator()->setObjectName(u"N2"_s);
    MI_File_Exit = addItem(MI_File, u"MI_File_Exit"_s, QKeySequence(Qt::Key_F10),
                           &TMain_Form::MI_File_ExitClick);

    MI_View = bar->addMenu(QString());
    MI_View->setObjectName(u"MI_View"_s);
    MI_View_Testing = addItem(MI_View, u"MI_View_Testing"_s, QKeySequence(Qt::Key_F5),
                              &TMain_Form::MI_View_TestingClick);
    MI_View_Preferences = addItem(MI_View, u"MI_View_Preferences"_s, QKeySequence(Qt::Key_F6),
                                  &TMain_Form::MI_View_PreferencesClick);
    MI_View->addSeparator()->setObjectName(u"N1"_s);
    // Never shown but enabled: F7 is for whoever knows it. A hidden action neither fires its
    // shortcut nor counts as enabled, so the window carries the shortcut, and the shortcut's
    // enabled state stands for the item's.
    MI_View_Master =
        addItem(MI_View, u"MI_View_Master"_s, QKeySequence(), &TMain_Form::MI_View_MasterClick);
    MI_View_Master->setIcon(maintenanceIcon);
    MI_View_Master->setVisible(false);
    m_masterShortcut = new QShortcut(QKeySequence(Qt::Key_F7), this);
    m_masterShortcut->setObjectName(u"MI_View_Master_Shortcut"_s);
    connect(m_masterShortcut, &QShortcut::activated, this, &TMain_Form::MI_View_MasterClick);
    MI_View_qManager = addItem(MI_View, u"MI_View_qManager"_s, QKeySequence(Qt::Key_F8),
                               &TMain_Form::MI_View_qManagerClick);
    MI_View_qManager->setIcon(maintenanceIcon);
    m_search = addItem(MI_View, u"MI_View_Search"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                       &TMain_Form::MI_View_SearchClick);

    MI_View->addSeparator()->setObjectName(u"N3"_s);
    m_find = addItem(MI_View, u"MI_View_Find"_s, QKeySequence(Qt::CTRL | Qt::Key_F),
                     &TMain_Form::MI_View_FindClick);
    m_findNext = addItem(MI_View, u"MI_View_FindNext"_s, QKeySequence(Qt::Key_F3),
                         &TMain_Form::MI_View_FindNextClick);
    m_findPrevious =
        addItem(MI_View, u"MI_View_FindPrevious"_s, QKeySequence(Qt::SHIFT | Qt::Key_F3),
                &TMain_Form::MI_View_FindPreviousClick);
    MI_View->addSeparator()->setObjectName(u"N4"_s);
    m_zoomIn = addItem(MI_View, u"MI_View_ZoomIn"_s, QKeySequence(Qt::CTRL | Qt::Key_Plus),
                       &TMain_Form::MI_View_ZoomInClick);
    // Plus needs Shift on many keyboards; Ctrl+= is the same key without it.
    m_zoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = addItem(MI_View, u"MI_View_ZoomOut"_s, QKeySequence(Qt::CTRL | Qt::Key_Minus),
                        &TMain_Form::MI_View_ZoomOutClick);
    m_zoomReset = addItem(MI_View, u"MI_View_ZoomReset"_s, QKeySequence(Qt::CTRL | Qt::Key_0),
                          &TMain_Form::MI_View_ZoomResetClick);

    MI_Help = bar->addMenu(QString());
    MI_Help->setObjectName(u"MI_Help"_s);
    MI_Help_Show =
        addItem(MI_Help, u"MI_Help_Show"_s, QKeySequence(), &TMain_Form::MI_Help_ShowClick);
    m_helpResults =
        addItem(MI_Help, u"MI_Help_Results"_s, QKeySequence(), &TMain_Form::MI_Help_ResultsClick);
    MI_Help_About =
        addItem(MI_Help, u"MI_Help_About"_s, QKeySequence(), &TMain_Form::MI_Help_AboutClick);
}

void TMain_Form::createSidePanel(QWidget *sidePanel)
{
    auto *column = new QVBoxLayout(sidePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *tree = new TopicTree(sidePanel);
    treeView = tree;
    treeView->setObjectName(u"treeView"_s);
    treeView->setHeaderHidden(true);
    treeView->setFrameShape(QFrame::NoFrame);
    treeView->setIndentation(19);
    treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible when the tree loses the focus.
    QPalette palette = treeView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    treeView->setPalette(palette);
    // A click shows a topic, and so does the keyboard: a key that moves to another topic, or
    // Enter on the selected one.
    connect(treeView, &QTreeWidget::itemClicked, this, [this] { treeViewClick(); });
    tree->chosenByKey = [this] { treeViewClick(); };
    // A click below the items or on a heading's arrow is a click on the tree too (the item
    // view reports clicks on items only): it shows the selected topic, in the panel made
    // active since, say. A filter of its own: the window's filter sees every event of the
    // program already, so installing that one here would see each release twice.
    new BlankClickWatcher(treeView, [this] { treeViewClick(); });
    connect(treeView, &QTreeWidget::itemSelectionChanged, this, &TMain_Form::treeViewChange);
    column->addWidget(treeView, 1);

    auto *panel4 = new QFrame(sidePanel);
    panel4->setObjectName(u"Panel4"_s);
    panel4->setFrameShape(QFrame::Box);
    panel4->setLineWidth(1);
    panel4->setFixedHeight(70);
    column->addWidget(panel4);

    const int left = (SidePanelWidth - WideShapeWidth) / 2;
    BB_Split = new QPushButton(panel4);
    BB_Split->setObjectName(u"BB_Split"_s);
    QFont bold = BB_Split->font();
    bold.setBold(true);
    BB_Split->setFont(bold);
    BB_Split->setGeometry(left, 6, WideShapeWidth, 25);
    connect(BB_Split, &QPushButton::clicked, this, &TMain_Form::BB_SplitClick);

    Shape1 = new PanelShape(panel4);
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setProperty("tag", 0);
    Shape1->setGeometry(left, 38, WideShapeWidth, 25);
    Shape1->setBrushColor(Yellow);
    Shape2 = new PanelShape(panel4);
    Shape2->setObjectName(u"Shape2"_s);
    Shape2->setProperty("tag", 1);
    Shape2->setGeometry(left + WideShapeWidth - NarrowShapeWidth, 38, NarrowShapeWidth, 25);
    Shape2->hide();
    connect(Shape1, &PanelShape::pressed, this, [this] { Shape1MouseDown(0); });
    connect(Shape2, &PanelShape::pressed, this, [this] { Shape1MouseDown(1); });
}

void TMain_Form::createDocumentPanel(int side, QWidget *mainPanel)
{
    auto *panel = new DocumentPanel(side, mainPanel);
    const bool left = side == 0;
    (left ? Panel1 : Panel2) = panel;
    (left ? WebBrowser1 : WebBrowser2) = panel->view();
    (left ? panel_bLeft : panel_bRight) = panel->bar();
    (left ? BB_lPrevious : BB_rPrevious) = panel->previousButton();
    (left ? BB_lNext : BB_rNext) = panel->nextButton();
    (left ? Label1 : Label2) = panel->counter();
    (left ? BB_lDescription : BB_rDescription) = panel->descriptionButton();
    (left ? BB_lTheme : BB_rTheme) = panel->themeButtons();
    m_findBars[side] = panel->findBar();

    panel->view()->documentLink = [this, side](const QString &path) {
        return FollowDocumentLink(side, path);
    };
    if (left)
        connect(panel->view(), &DocumentView::loadFinished, this, &TMain_Form::leftDocumentLoaded);
    // One handler for each kind of button of both panels, told the button by its tag.
    const auto tagOf = [](const QPushButton *button) { return button->property("tag").toInt(); };
    for (QPushButton *button : {panel->previousButton(), panel->nextButton()}) {
        connect(button, &QPushButton::clicked, this,
                [this, tag = tagOf(button)] { BB_lNextClick(tag); });
    }
    connect(panel->descriptionButton(), &QPushButton::clicked, this,
            [this, tag = tagOf(panel->descriptionButton())] { BB_lDescriptionClick(tag); });
    for (QPushButton *button : panel->themeButtons()) {
        connect(button, &QPushButton::clicked, this,
                [this, tag = tagOf(button)] { BB_lTheme1Click(tag); });
    }
}

// The contents file and the tree

bool TMain_Form::LoadContents(const QString &path, QString *openError)
{
    if (!ReloadContents)
        return true;
    // A folder is no file. Anything else there (a named pipe, a device, a file too large or
    // not readable) is a file that cannot be opened, and the reader tells why.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    FreeNodeRecords();
    QString dataDir = DataDir();
    dataDir.replace(u'\\', u'/');
    // The first reading of a start may count pages from the listing made meanwhile. Until
    // that is ready, the tree goes up without counts: nothing shows them before a topic is.
    tavik::DocumentDirectory::ListingInAdvance inAdvance;
    const bool countLater = m_earlyListing && !m_earlyListing->ready();
    // The contents file may have been read meanwhile too, its counts left for later.
    std::optional<tavik::ContentsReadResult> readInAdvance;
    if (m_earlyListing) {
        inAdvance = [listing = m_earlyListing, dataDir] { return listing->take(dataDir); };
        readInAdvance = m_earlyListing->takeContents(path);
    }
    auto documents = std::make_unique<tavik::DocumentDirectory>(dataDir, std::move(inAdvance));
    tavik::ContentsReadResult read =
        readInAdvance ? std::move(*readInAdvance)
                      : tavik::ReadContentsFile(path, Language, *documents, {},
                                                countLater ? tavik::PageCounting::Later
                                                           : tavik::PageCounting::Now);
    if (readInAdvance && !countLater)
        documents->countAll(read.uncounted, Language);
    // After a read error what was read stays in the tree until the next attempt.
    m_contents = std::move(read.topics);
    fillTree();
    if (countLater && !read.uncounted.empty()) {
        m_pendingCounts = PendingCounts{std::move(documents), std::move(read.uncounted), Language};
        if (!m_listingWatcher) {
            m_listingWatcher = new QFutureWatcher<void>(this);
            connect(m_listingWatcher, &QFutureWatcherBase::finished, this,
                    &TMain_Form::settleDocumentCounts);
        }
        m_listingWatcher->setFuture(m_earlyListing->finished());
    }
    if (!read.ok) {
        // Gone since it was looked at: as if it had not been there.
        if (openError && read.openFailure != tavik::OpenFailure::None &&
            read.openFailure != tavik::OpenFailure::Missing)
            *openError = read.errorText;
        return false;
    }
    ReloadContents = false;
    return true;
}

void TMain_Form::fillTree()
{
    // A new tree shows the Czech captions until the language routine renames it.
    m_treeLanguage = langCzech;
    const auto makeItem = [this](const auto &self,
                                 const tavik::ContentsNode &node) -> QTreeWidgetItem * {
        auto *item = new NodeItem(node.record, m_treeLanguage);
        if (!node.children.empty()) {
            QList<QTreeWidgetItem *> children;
            children.reserve(qsizetype(node.children.size()));
            for (const auto &child : node.children)
                children << self(self, *child);
            item->addChildren(children);
        }
        return item;
    };
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(m_contents.size()));
    for (const auto &node : m_contents)
        items << makeItem(makeItem, *node);
    treeView->addTopLevelItems(items);
}

void TMain_Form::setEarlyListing(std::shared_ptr<tavik::EarlyListing> listing)
{
    m_earlyListing = std::move(listing);
}

void TMain_Form::settleDocumentCounts()
{
    if (!m_pendingCounts)
        return;
    // Taken out first: counting may wait, and nothing must find the counts pending meanwhile.
    const PendingCounts pending = std::exchange(m_pendingCounts, std::nullopt).value();
    pending.documents->countAll(pending.records, pending.language);
}

void TMain_Form::FreeNodeRecords()
{
    // Counts still to be made would go to records about to be freed.
    m_pendingCounts.reset();
    // The items point at the records: drop them first.
    treeView->clear();
    m_contents.clear();
    tavik::MakeEmpty(LeftState);
    tavik::MakeEmpty(RightState);
}

void TMain_Form::ApplyTreeCaptions(quint8 language)
{
    // Every refresh asks; with tens of thousands of nodes, renaming them all each time would
    // cost more than the rest of the refresh.
    if ((language != langCzech && language != langEnglish) || language == m_treeLanguage)
        return;
    m_treeLanguage = language;
    // A tree not on screen is laid out afresh when it is shown: telling it of each of tens of
    // thousands of nodes (the start renames the whole new tree) would cost milliseconds for
    // nothing.
    if (!treeView->isVisible()) {
        treeView->doItemsLayout();
        return;
    }
    for (QTreeWidgetItemIterator it(treeView); *it; ++it) {
        if ((*it)->type() == NodeItem::Type)
            static_cast<NodeItem *>(*it)->captionChanged();
    }
}

const TNodeRecord *TMain_Form::NodeRecordOf(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    return reinterpret_cast<const TNodeRecord *>(item->data(0, NodeRecordRole).value<quintptr>());
}

const TNodeRecord *TMain_Form::SelectedNodeRecord() const
{
    const QList<QTreeWidgetItem *> selected = treeView->selectedItems();
    return selected.isEmpty() ? nullptr : NodeRecordOf(selected.first());
}

// Refreshing

void TMain_Form::RefreshAll()
{
    ::RefreshAll();
}

void TMain_Form::PreloadTitle()
{
    WebBrowser1->preload(tavik::TitleDocumentPath(AppDir));
}

void TMain_Form::UpdateMainWindow()
{
    refreshHintLanguage();
    MI_View_qManager->setVisible(MasterMode);
    MI_View_qManager->setEnabled(MasterMode);

    QString openError;
    if (!LoadContents(DataDir() + ContentsFileName, &openError)) {
        WebBrowser1->dropPreload();
        // The user hears it in the interface language; why a file that is there could not be
        // opened (a pipe, its size, its permissions) is for whoever looks at the terminal.
        if (!openError.isEmpty())
            qCWarning(lcContents).noquote() << openError;
        ShowMessage(msgTocNotFound);
        setPanelControlsEnabled(false);
        return;
    }
    // A good read after a failed one gives the shapes back too.
    Shape1->setEnabled(true);
    Shape2->setEnabled(true);

    layOutPanels();
    switch (WorkMode) {
    case wm_twoLeft:
        panel_bLeft->setBevelWidth(5);
        panel_bRight->setBevelWidth(1);
        Shape1->setBrushColor(Yellow);
        Shape2->setBrushColor(Qt::white);
        break;
    case wm_twoRight:
        panel_bLeft->setBevelWidth(1);
        panel_bRight->setBevelWidth(5);
        Shape1->setBrushColor(Qt::white);
        Shape2->setBrushColor(Yellow);
        break;
    default:
        panel_bLeft->setBevelWidth(1);
        panel_bRight->setBevelWidth(1);
        Shape1->setBrushColor(Yellow);
        break;
    }

    // The panels of a topic show its counts.
    if (LeftState.Node || RightState.Node)
        settleDocumentCounts();
    m_descriptionExists[0] =
        tavik::ResolvePanel(LeftState, LeftDescriptionOn, AppDir, Language, fileExists);
    m_descriptionExists[1] =
        tavik::ResolvePanel(RightState, RightDescriptionOn, AppDir, Language, fileExists);
    // A document outside the data folder (a link, an index name climbing out) is not shown.
    WebBrowser1->navigate(LeftState.Path, tavik::DocumentMayBeShown(LeftState.Path, DataDir()));
    WebBrowser2->navigate(RightState.Path, tavik::DocumentMayBeShown(RightState.Path, DataDir()));
    const auto panelName = [](const TStateRecord &state) {
        if (!state.Node)
            return LanguageText(MainFormName, u"TitlePage", Language);
        return Language == langEnglish ? state.Node->CaptionEN : state.Node->CaptionCZ;
    };
    WebBrowser1->setPanelName(panelName(LeftState));
    WebBrowser2->setPanelName(panelName(RightState));

    updateStatusWidths();
    StatusBar->redrawPanel(1);
    StatusBar->redrawPanel(2);

    BB_Split->setEnabled(LeftState.Node != nullptr);

    updatePanelBar(0, LeftState, LeftDescriptionOn);
    updatePanelBar(1, RightState, RightDescriptionOn);
    markThemes();
    for (FindBar *find : m_findBars)
        find->retranslate();
}

void TMain_Form::layOutPanels()
{
    const int width = main_panel->width();
    const int height = main_panel->height();
    if (tavik::TwoPanels(WorkMode)) {
        Shape2->show();
        Shape1->resize(NarrowShapeWidth, Shape1->height());
        Panel1->setGeometry(0, 0, width / 2, height);
        Panel2->setGeometry(width / 2, 0, width - width / 2, height);
        Panel2->show();
    } else {
        Shape2->hide();
        Shape1->resize(WideShapeWidth, Shape1->height());
        Panel2->hide();
        Panel1->setGeometry(0, 0, width, height);
    }
}

void TMain_Form::updateStatusWidths()
{
    StatusBar->setPanelWidth(0, side_panel->width() + 1);
    StatusBar->setPanelWidth(1, Panel1->width() + 2);
    StatusBar->setPanelWidth(2, Panel2->width() + 2);
}

void TMain_Form::setPanelControlsEnabled(bool enabled)
{
    BB_Split->setEnabled(enabled);
    Shape1->setEnabled(enabled);
    Shape2->setEnabled(enabled);
    for (int side = 0; side < 2; ++side) {
        const DocumentPanel *controls = panel(side);
        controls->previousButton()->setEnabled(enabled);
        controls->nextButton()->setEnabled(enabled);
        controls->descriptionButton()->setEnabled(enabled);
        for (QPushButton *theme : controls->themeButtons())
            theme->setEnabled(enabled);
    }
}

void TMain_Form::updatePanelBar(int side, const TStateRecord &state, bool descriptionOn)
{
    const DocumentPanel *controls = panel(side);
    const tavik::PanelBarLook look =
        tavik::PanelBarFor(state, descriptionOn, m_descriptionExists[side]);
    for (int i = 0; i < 6; ++i)
        controls->themeButtons()[i]->setEnabled(look.themeEnabled[i]);

    controls->previousButton()->setEnabled(look.pagingEnabled);
    controls->nextButton()->setEnabled(look.pagingEnabled);
    QLabel *counter = controls->counter();
    counter->setEnabled(look.pagingEnabled);
    counter->setText(look.counterText);
    const int counterLeft = look.counterLeft >= 0 ? look.counterLeft : counter->x();
    counter->setGeometry(counterLeft, 12, counter->sizeHint().width(), 13);

    QPushButton *description = controls->descriptionButton();
    setButtonLook(description, look.descriptionMarked ? Qt::red : Qt::black,
                  look.descriptionMarked);
    description->setEnabled(look.descriptionEnabled);
}

void TMain_Form::markThemes()
{
    for (const auto *themes : {&BB_lTheme, &BB_rTheme}) {
        for (QPushButton *theme : *themes)
            setButtonLook(theme, Qt::black, false);
    }
    const std::array<const TStateRecord *, 2> states{&LeftState, &RightState};
    for (int side = 0; side < 2; ++side) {
        const int marked = tavik::PanelBarFor(*states[side], false, false).markedTheme;
        if (marked > 0)
            setButtonLook((side == 0 ? BB_lTheme : BB_rTheme)[marked - 1], Navy, true);
    }
}

// Handlers

const TNodeRecord *TMain_Form::FindNodeRecord(const QString &indexName) const
{
    if (indexName.isEmpty() || indexName == u"none")
        return nullptr;
    for (QTreeWidgetItemIterator it(treeView); *it; ++it) {
        const TNodeRecord *record = NodeRecordOf(*it);
        if (record && record->IndexName == indexName)
            return record;
    }
    return nullptr;
}

void TMain_Form::ShowTopic(const QString &indexName)
{
    const TNodeRecord *node = FindNodeRecord(indexName);
    if (!node)
        return;
    for (QTreeWidgetItemIterator it(treeView); *it; ++it) {
        if (NodeRecordOf(*it) == node) {
            treeView->setCurrentItem(*it);
            treeView->scrollToItem(*it);
            break;
        }
    }
    TStateRecord &target = tavik::RightPanelActive(WorkMode) ? RightState : LeftState;
    if (tavik::ShowTopic(target, node))
        RefreshAll();
}

void TMain_Form::treeViewClick()
{
    const TNodeRecord *node = SelectedNodeRecord();
    const int side = activeSide();
    TStateRecord &target = side == 1 ? RightState : LeftState;
    if (tavik::ShowTopic(target, node))
        RefreshAll();
    // The topic of a panel that a link took to a plain file: show the topic's page again.
    else if (node && node == target.Node && panel(side)->view()->leftPath())
        RefreshAll();
}

void TMain_Form::treeViewChange()
{
    if (MasterMode)
        Q_EMIT selectedNodeChanged();
}

void TMain_Form::BB_lTheme1Click(int tag)
{
    settleDocumentCounts();
    const bool right = tag >= 11;
    if (tavik::ChooseTheme(right ? RightState : LeftState, right ? tag - 10 : tag))
        RefreshAll();
}

void TMain_Form::BB_lNextClick(int tag)
{
    if (tag < 0 || tag > 3)
        return;
    settleDocumentCounts();
    tavik::TurnPage(tag >= 2 ? RightState : LeftState, tag % 2 == 1);
    RefreshAll();
}

void TMain_Form::BB_lDescriptionClick(int tag)
{
    const bool right = tag == 1;
    bool &descriptionOn = right ? RightDescriptionOn : LeftDescriptionOn;
    descriptionOn = !descriptionOn;
    if ((right ? RightState : LeftState).Node)
        RefreshAll();
}

void TMain_Form::BB_SplitClick()
{
    if (tavik::Split(WorkMode, LeftState, RightState))
        RefreshAll();
}

void TMain_Form::Shape1MouseDown(int shapeTag)
{
    if (tavik::PressShape(WorkMode, shapeTag))
        RefreshAll();
}

void TMain_Form::FormResize()
{
    layOutPanels();
    // Also in one-panel mode: the first refresh runs before the window has its size, and the
    // left caption's panel must follow the left panel from then on.
    updateStatusWidths();
    StatusBar->redrawPanel(1);
    StatusBar->redrawPanel(2);
}

void TMain_Form::StatusBarDrawPanel(QPainter &painter, int index, const QRect &rect)
{
    if (index != 1 && index != 2)
        return;
    const TStateRecord &state = index == 1 ? LeftState : RightState;
    const bool active =
        (index == 1 && WorkMode == wm_twoLeft) || (index == 2 && WorkMode == wm_twoRight);
    const QColor background = active ? Yellow : palette().color(QPalette::Button);
    QFont font = painter.font();
    font.setPointSize(10);
    font.setBold(true);
    painter.setFont(font);
    if (!state.Node)
        return;
    const QString caption = Language == langCzech ? state.Node->CaptionCZ : state.Node->CaptionEN;
    const QFontMetrics metrics(font);
    const QRect textRect(rect.left() + rect.width() / 2 - 50, rect.top(),
                         metrics.horizontalAdvance(caption), metrics.height());
    painter.fillRect(textRect, background);
    painter.setPen(Navy);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
}

void TMain_Form::MI_File_PrintClick()
{
    Q_EMIT printRequested();
}

void TMain_Form::MI_File_RebuildClick()
{
    if (!MasterMode) {
        ShowMessage(msgNotAuthorized);
        return;
    }
    if (!RebuildDataFromSource(this))
        return;
    // The contents are read again, and each panel comes back to its page where its topic
    // still has it, as after a start.
    tavik::SessionMemory memory = SessionToRemember();
    memory.geometry.clear();
    memory.contentsFile.clear();
    ReloadContents = true;
    RefreshAll();
    RestoreSession(memory);
}

void TMain_Form::MI_File_ExitClick()
{
    close();
}

void TMain_Form::MI_View_TestingClick()
{
    Q_EMIT testingRequested();
}

void TMain_Form::MI_View_PreferencesClick()
{
    Q_EMIT preferencesRequested();
}

void TMain_Form::MI_View_MasterClick()
{
    if (!MasterMode) {
        ShowMessage(msgNotAuthorized);
        return;
    }
    Q_EMIT masterRequested();
}

void TMain_Form::MI_View_qManagerClick()
{
    if (!MasterMode) {
        ShowMessage(msgNotAuthorized);
        return;
    }
    Q_EMIT questionManagerRequested();
}

DocumentPanel *TMain_Form::panel(int side) const
{
    return side == 1 ? Panel2 : Panel1;
}

int TMain_Form::activeSide() const
{
    return tavik::RightPanelActive(WorkMode) ? 1 : 0;
}

int TMain_Form::zoomSide() const
{
    for (int side = 0; side < 2; ++side) {
        const DocumentView *view = panel(side)->view();
        if (view->isVisible() && view->rect().contains(view->mapFromGlobal(QCursor::pos())))
            return side;
    }
    return activeSide();
}

int TMain_Form::PanelZoom(int side) const
{
    return (side == 1 ? WebBrowser2 : WebBrowser1)->zoomPercent();
}

void TMain_Form::SetPanelZoom(int side, int percent)
{
    (side == 1 ? WebBrowser2 : WebBrowser1)->setZoomPercent(percent);
}

void TMain_Form::MI_View_ZoomInClick()
{
    panel(zoomSide())->view()->zoomIn();
}

void TMain_Form::MI_View_ZoomOutClick()
{
    panel(zoomSide())->view()->zoomOut();
}

void TMain_Form::MI_View_ZoomResetClick()
{
    panel(zoomSide())->view()->setZoomPercent(100);
}

void TMain_Form::MI_View_FindClick()
{
    m_findBars[activeSide()]->open();
}

void TMain_Form::MI_View_FindNextClick()
{
    findInActivePanel(false);
}

void TMain_Form::MI_View_FindPreviousClick()
{
    findInActivePanel(true);
}

void TMain_Form::findInActivePanel(bool backward)
{
    const DocumentPanel *controls = panel(activeSide());
    FindBar *find = controls->findBar();
    if (find->isHidden() || find->text().isEmpty()) {
        find->open();
        return;
    }
    controls->view()->find(find->text(), backward);
}

QTreeWidgetItem *TMain_Form::itemOf(const TNodeRecord *node) const
{
    for (QTreeWidgetItemIterator it(treeView); *it; ++it) {
        if (NodeRecordOf(*it) == node)
            return *it;
    }
    return nullptr;
}

std::optional<TMain_Form::LinkTarget> TMain_Form::linkTarget(int side, const QString &nameInFolder)
{
    // Whether the link names a page of the topic depends on its counts.
    settleDocumentCounts();
    const TStateRecord &state = side == 1 ? RightState : LeftState;
    for (const tavik::DocumentName &name : tavik::DocumentNamesOf(nameInFolder)) {
        QTreeWidgetItem *item = nullptr;
        if (state.Node && state.Node->IndexName == name.indexName)
            item = itemOf(state.Node);
        for (QTreeWidgetItemIterator it(treeView); *it && !item; ++it) {
            const TNodeRecord *record = NodeRecordOf(*it);
            if (record && record->IndexName == name.indexName && name.indexName != u"none")
                item = *it;
        }
        TStateRecord trial = state;
        bool toggle = false;
        if (item && tavik::FollowDocumentLink(trial, toggle, NodeRecordOf(item), name))
            return LinkTarget{item, name};
    }
    return std::nullopt;
}

bool TMain_Form::FollowDocumentLink(int side, const QString &path)
{
    if (side != 0 && side != 1)
        return false;
    const QString name = tavik::NameInFolder(DocumentFolder(), CanonicalDocumentFolder(), path);
    if (name.isEmpty() || !linkTarget(side, name))
        return false;
    // Not from inside the engine's call: the refresh navigates this very view.
    QTimer::singleShot(0, this, [this, side, name] {
        const std::optional<LinkTarget> target = linkTarget(side, name);
        if (!target)
            return;
        TStateRecord &state = side == 1 ? RightState : LeftState;
        bool &toggle = side == 1 ? RightDescriptionOn : LeftDescriptionOn;
        if (!tavik::FollowDocumentLink(state, toggle, NodeRecordOf(target->item), target->name))
            return;
        if (side == activeSide()) {
            treeView->setCurrentItem(target->item);
            treeView->scrollToItem(target->item);
        }
        RefreshAll();
    });
    return true;
}

void TMain_Form::MI_Help_ShowClick()
{
    QString file;
    if (Language == langCzech)
        file = u"tavik_cz.html"_s;
    else if (Language == langEnglish)
        file = u"tavik_en.html"_s;
    else
        return;
    // Without a browser the user learns where the document is, to open it some other way.
    const QString path = AppDir + file;
    if (!appShell().openUrl(QUrl::fromLocalFile(path)))
        ShowMessage(msgHelpNotOpened, QDir::toNativeSeparators(path));
}

void TMain_Form::MI_Help_ResultsClick()
{
    Q_EMIT resultsRequested();
}

void TMain_Form::MI_View_SearchClick()
{
    Q_EMIT searchRequested();
}

bool TMain_Form::ShowFoundDocument(const QString &indexName, TDocKind kind, qint32 page,
                                   bool description, const QStringList &words)
{
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(treeView); *it && !found; ++it) {
        if (const TNodeRecord *record = NodeRecordOf(*it); record && record->IndexName == indexName)
            found = *it;
    }
    if (!found)
        return false;
    treeView->setCurrentItem(found);
    treeView->scrollToItem(found);
    const bool right = tavik::RightPanelActive(WorkMode);
    TStateRecord &target = right ? RightState : LeftState;
    target.Node = NodeRecordOf(found);
    target.Kind = kind;
    target.Page = page;
    (right ? RightDescriptionOn : LeftDescriptionOn) = description;
    RefreshAll();
    HighlightWords(right ? WebBrowser2 : WebBrowser1, target.Path, words);
    return true;
}

void TMain_Form::SetSearchProgress(qint64 done, qint64 total)
{
    const QString text =
        total > 0 && done < total ? QString::number(done * 100 / total) + u" %"_s : QString();
    StatusBar->setPanelText(3, text);
}

void TMain_Form::MI_Help_AboutClick()
{
    Q_EMIT aboutRequested();
    raise();
    activateWindow();
}

void TMain_Form::DisplayHint(const QString &hint)
{
    StatusBar->setPanelText(0, hint);
    m_hintLanguage = Language;
    if (hint.isEmpty())
        setHintSource(nullptr);
}

void TMain_Form::setHintSource(QObject *source)
{
    if (source == m_hintSource)
        return;
    disconnect(m_hintSourceGone);
    m_hintSource = source;
    if (source)
        m_hintSourceGone = connect(source, &QObject::destroyed, this, [this] { DisplayHint({}); });
}

// A hint from the language table is shown again in the new language; any other is cleared
// rather than left in the old one.
void TMain_Form::refreshHintLanguage()
{
    if (m_hintLanguage == Language || StatusBar->panelText(0).isEmpty())
        return;
    auto *control = qobject_cast<QWidget *>(m_hintSource.data());
    const QString windowName = control ? control->window()->objectName() : QString();
    const QString controlName = control ? control->objectName() : QString();
    QString hint;
    for (const TLanguageRow &row : LanguageRows()) {
        if (row.step == LanguageStep::Text && row.role == TextRole::Hint &&
            row.window == windowName && row.control == controlName &&
            TextApplies(row.when, WorkMode))
            hint = (Language == langCzech ? row.cz : row.en).toString();
    }
    QObject *keep = hint.isEmpty() ? nullptr : control;
    DisplayHint(hint);
    setHintSource(keep);
}

void TMain_Form::applyOuterSizes()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    setMinimumSize(QSize(800, 700) - frame);
    if (!m_outerSizeApplied && !frame.isNull()) {
        m_outerSizeApplied = true;
        if (size() == QSize(1020, 770))
            resize(QSize(1020, 770) - frame);
    }
}

bool TMain_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // The event climbs from the control to its window: the control is the first to see a
        // new hint.
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        const bool fresh = tip != StatusBar->panelText(0) || !m_hintSource;
        DisplayHint(tip);
        if (fresh && !tip.isEmpty())
            setHintSource(watched);
    } else if (event->type() == QEvent::Hide && m_hintSource) {
        // A window closed or a control hidden under the pointer sends no empty hint.
        const auto *source = qobject_cast<QWidget *>(m_hintSource.data());
        if (watched == m_hintSource || (source && watched == source->window()))
            DisplayHint({});
    } else if (watched == main_panel && event->type() == QEvent::Resize) {
        FormResize();
    }
    return QMainWindow::eventFilter(watched, event);
}
