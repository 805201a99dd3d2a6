#pragma once

#include "contents/contents.h"
#include "contents/document_links.h"
#include "contents/session_memory.h"
#include "core/support_unit.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class BevelPanel;
class DocumentPanel;
class DocumentView;
class FindBar;
class PanelShape;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QShortcut;
class QTreeWidget;
class QTreeWidgetItem;
class StatusPanels;

namespace tavik
{
class EarlyListing;
} // namespace tavik

// The main window: contents tree, two document panels, work modes, menu.
//
// Handlers change the process-wide state and call RefreshAll; UpdateMainWindow (the main
// window's step of RefreshAll) then applies the whole state to the controls.
class TMain_Form final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMain_Form)

public:
    // Item data role of the tree that holds the node's `const TNodeRecord *` (as quintptr).
    static constexpr int NodeRecordRole = Qt::UserRole;

    // arguments: the command line, program name first; appDir: the program's folder, ending
    // in '/' (empty: the folder of the running program file).
    explicit TMain_Form(const QStringList &arguments, const QString &appDir = QString(),
                        QWidget *parent = nullptr);
    ~TMain_Form() override;

    void RefreshAll();
    void UpdateMainWindow();
    // Starts loading the title document in the left view before the first update, which reads
    // the contents first and only then tells the views what to show: the web engine starts
    // meanwhile. The first update finds it loading; if that update fails, the view is emptied.
    void PreloadTitle();

    // Reads the contents file at `path` into the tree when ReloadContents is set; true on
    // success and when nothing had to be read. When a file is there but cannot be opened,
    // openError (if given) receives the reason; it stays empty when there is no file or a
    // read failed part-way.
    bool LoadContents(const QString &path, QString *openError = nullptr);
    // A listing of the data folder (and a reading of the contents file) begun in advance,
    // which the next reading takes when it still holds (nullptr: none). While the listing is not
    // ready yet, that reading fills the tree and leaves the page counts for later: they are made
    // when the listing is ready, or at once (waiting for it) when something needs them first.
    void setEarlyListing(std::shared_ptr<tavik::EarlyListing> listing);
    // Makes the page counts a reading left for later, if any. Everything that reads a node's
    // counts before a refresh does so after this.
    void settleDocumentCounts();
    // Releases every node's record and empties both panel states.
    void FreeNodeRecords();
    // Renames every node, in index order, to its caption in the language (0 Czech, 1 English),
    // unless the nodes already carry the captions of that language.
    void ApplyTreeCaptions(quint8 language);

    // Zoom of the left (0) or right (1) panel in percent, 30 to 300; the session memory keeps
    // it.
    int PanelZoom(int side) const;
    void SetPanelZoom(int side, int percent);
    // Reads from tavik.ini whether pages may run scripts.
    void ReadPanelSettings();

    // A link clicked in a panel (0 left, 1 right) to a file of the data folder: when it is a
    // document of the reference, the panel's state moves there (after the engine's call has
    // returned) and true is returned.
    bool FollowDocumentLink(int side, const QString &path);

    static const TNodeRecord *NodeRecordOf(const QTreeWidgetItem *item);
    // The record of the selected tree node, or nullptr.
    const TNodeRecord *SelectedNodeRecord() const;
    // The first node of the tree, in tree order, with this index name; nullptr when none has
    // it (or the name is "none", a heading's).
    const TNodeRecord *FindNodeRecord(const QString &indexName) const;
    // Shows a topic in the active panel as a click on it in the tree would, and selects it.
    void ShowTopic(const QString &indexName);

    // Where the window was left, as the end of the program stores it.
    tavik::SessionMemory SessionToRemember() const;
    // At start, after the first RefreshAll: what of the memory still makes sense comes back,
    // item by item; the rest stays as the start made it.
    void RestoreSession(const tavik::SessionMemory &memory);

    // Event handlers. The theme, paging and description buttons of both panels share one
    // handler each, told apart by the button's tag: themes 1 to 6 left, 11 to 16 right;
    // paging 0 and 1 left, 2 and 3 right (odd: next); description 0 left, 1 right.
    void treeViewClick();
    void treeViewChange();
    void BB_lTheme1Click(int tag);
    void BB_lNextClick(int tag);
    void BB_lDescriptionClick(int tag);
    void BB_SplitClick();
    void Shape1MouseDown(int shapeTag);
    void FormResize();
    void StatusBarDrawPanel(QPainter &painter, int index, const QRect &rect);

    void MI_File_PrintClick();
    void MI_File_RebuildClick();
    void MI_File_ExitClick();
    void MI_View_TestingClick();
    void MI_View_PreferencesClick();
    void MI_View_MasterClick();
    void MI_View_qManagerClick();
    void MI_View_FindClick();
    void MI_View_FindNextClick();
    void MI_View_FindPreviousClick();
    void MI_View_ZoomInClick();
    void MI_View_ZoomOutClick();
    void MI_View_ZoomResetClick();
    void MI_Help_ShowClick();
    // Opens the folder of the record of results in the file manager.
    void MI_Help_ResultsClick();
    void MI_View_SearchClick();
    // Shows a document the search found in the active panel, as the tree and the panel's
    // buttons would: the topic (the first node of that index name) selected and shown, the
    // kind and page, the panel's description toggle as given; then marks the words on the
    // page. False when no node has the index name.
    bool ShowFoundDocument(const QString &indexName, TDocKind kind, qint32 page, bool description,
                           const QStringList &words);
    // The search index's progress in status panel 3 (a percentage), empty once done.
    void SetSearchProgress(qint64 done, qint64 total);
    void MI_Help_AboutClick();
    // Shows the application's current hint in status panel 0.
    void DisplayHint(const QString &hint);

Q_SIGNALS:
    // Menu commands for the other windows (the maintenance and question manager ones only in
    // the maintenance mode).
    void printRequested();
    void testingRequested();
    void preferencesRequested();
    void masterRequested();
    void questionManagerRequested();
    void aboutRequested();
    void searchRequested();
    // Help → Results…: the window of the record of results.
    void resultsRequested();
    // The tree's selection moved in the maintenance mode.
    void selectedNodeChanged();
    // The left panel's view has finished loading a page (or its error page).
    void leftDocumentLoaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The document panel of a side (0 left, 1 right), for the code that treats both alike.
    DocumentPanel *panel(int side) const;

    struct LinkTarget {
        QTreeWidgetItem *item = nullptr;
        tavik::DocumentName name;
    };
    // The tree node and document a link names; the panel's own topic first when the index
    // name is its own, else the first topic of that name in the tree.
    std::optional<LinkTarget> linkTarget(int side, const QString &nameInFolder);
    QTreeWidgetItem *itemOf(const TNodeRecord *node) const;
    int activeSide() const;
    // The panel under the mouse pointer, else the active one.
    int zoomSide() const;
    void findInActivePanel(bool backward);

    void FormCreate(const QStringList &arguments, const QString &appDir);
    // The size limits and the size at start are outer sizes; the frame is known once shown.
    void applyOuterSizes();
    bool m_outerSizeApplied = false;
    // The control or window whose hint panel 0 shows, and the language of that hint: the hint
    // goes with the control and follows a switch of language.
    QPointer<QObject> m_hintSource;
    QMetaObject::Connection m_hintSourceGone;
    quint8 m_hintLanguage = 0;
    void setHintSource(QObject *source);
    void refreshHintLanguage();
    void FormDestroy();

    void createMenu();
    void createSidePanel(QWidget *sidePanel);
    void createDocumentPanel(int side, QWidget *mainPanel);
    void fillTree();
    void layOutPanels();
    void updateStatusWidths();
    void setPanelControlsEnabled(bool enabled);
    void updatePanelBar(int side, const TStateRecord &state, bool descriptionOn);
    void markThemes();

    QWidget *side_panel = nullptr;
    QTreeWidget *treeView = nullptr;
    QPushButton *BB_Split = nullptr;
    PanelShape *Shape1 = nullptr;
    PanelShape *Shape2 = nullptr;
    QWidget *main_panel = nullptr;
    // The two panels, and their controls under the names the window has always given them.
    DocumentPanel *Panel1 = nullptr;
    DocumentPanel *Panel2 = nullptr;
    DocumentView *WebBrowser1 = nullptr;
    DocumentView *WebBrowser2 = nullptr;
    BevelPanel *panel_bLeft = nullptr;
    BevelPanel *panel_bRight = nullptr;
    QPushButton *BB_lPrevious = nullptr;
    QPushButton *BB_rPrevious = nullptr;
    QPushButton *BB_lNext = nullptr;
    QPushButton *BB_rNext = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BB_lDescription = nullptr;
    QPushButton *BB_rDescription = nullptr;
    std::array<QPushButton *, 6> BB_lTheme{}; // BB_lTheme1..BB_lTheme6
    std::array<QPushButton *, 6> BB_rTheme{}; // BB_rTheme1..BB_rTheme6
    std::array<FindBar *, 2> m_findBars{};    // left, right
    StatusPanels *StatusBar = nullptr;
    std::array<bool, 2> m_descriptionExists{};

    QMenu *MI_File = nullptr;
    QMenu *MI_View = nullptr;
    QMenu *MI_Help = nullptr;
    QAction *m_print = nullptr;
    QAction *MI_File_Rebuild = nullptr;
    QAction *MI_File_Exit = nullptr;
    QAction *MI_View_Testing = nullptr;
    QAction *MI_View_Preferences = nullptr;
    QAction *MI_View_Master = nullptr;
    QAction *MI_View_qManager = nullptr;
    QAction *m_find = nullptr;
    QAction *m_findNext = nullptr;
    QAction *m_findPrevious = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_zoomReset = nullptr;
    QAction *MI_Help_Show = nullptr;
    QAction *m_helpResults = nullptr;
    QAction *m_search = nullptr;
    QAction *MI_Help_About = nullptr;
    QShortcut *m_masterShortcut = nullptr;

    // The records the tree's nodes point at.
    tavik::ContentsTree m_contents;
    std::shared_ptr<tavik::EarlyListing> m_earlyListing;
    // Counts of the records of the tree still to be made, from the listing made in advance.
    struct PendingCounts {
        std::unique_ptr<tavik::DocumentDirectory> documents;
        std::vector<TNodeRecord *> records;
        quint8 language = langCzech;
    };
    std::optional<PendingCounts> m_pendingCounts;
    // Tells when the listing the pending counts wait for is ready.
    QFutureWatcher<void> *m_listingWatcher = nullptr;
    // The language of the node texts (a new tree has the Czech captions); the nodes read it
    // whenever they are shown.
    quint8 m_treeLanguage = langCzech;
};
