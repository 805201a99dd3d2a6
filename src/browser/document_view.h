#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class DocumentPage;
class QTimer;
class QWebEngineView;

// The HTML view of a document panel. It remembers what it was last told to show, so the
// window's state can be checked without waiting for a page to load.
//
// A web view runs a renderer process of its own, so a panel that may stay hidden for the whole
// run (the right one) creates its view only when it is first shown; until then it keeps the
// last path it was told and loads that when it appears. A path that the view already shows is
// not loaded again, which would reset its scroll position, unless its last load failed or the
// file changed on disk since that load started (a data author writing the page meanwhile).
//
// Every web view gets the confined page of document_page.h. The zoom is the panel's own and
// survives every page it shows.
//
// A renderer that stops answering (a page's endless loop) is ended after a few seconds: the
// panel then shows the short page of a stopped renderer, like one that ended by itself, and the
// next order loads in a fresh renderer.
class DocumentView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentView)

public:
    enum class Creation : bool { Now, WhenShown };
    static constexpr int MinimumZoom = 30;
    static constexpr int MaximumZoom = 300;

    explicit DocumentView(QWidget *parent = nullptr, Creation creation = Creation::Now);

    // Starts loading the local file unless the view shows it already, or an empty page when
    // the file may not be shown; does not wait and reports nothing.
    void navigate(const QString &path, bool mayBeShown = true);

    // The web view and its page, or nullptr while they have not been needed yet.
    QWebEngineView *webView() const { return m_web; }
    DocumentPage *documentPage() const { return m_page; }

    // Starts loading a page that the view will very likely be told to show, before it is told:
    // the web engine's start then runs beside whatever comes before that order. Only while the
    // view has neither been told anything nor loaded anything.
    void preload(const QString &path);
    // Forgets a preload that no order followed: the view shows nothing again.
    void dropPreload();

    // How often the view was told to navigate, and how many loads that started (the first of
    // each path, and each one after the file changed or its load failed).
    int navigationCount() const { return m_navigations; }
    int loadCount() const { return m_loads; }
    QString lastPath() const { return m_lastPath; }
    QUrl lastUrl() const { return m_lastUrl; }
    // Whether the page on screen is not lastPath(): a link led elsewhere, or the renderer
    // stopped. The next navigate() loads lastPath() again.
    bool leftPath() const;

    // Asked, while a clicked link is followed, whether a file of the data folder is a
    // document of the reference that the panel's state takes over.
    std::function<bool(const QString &path)> documentLink;

    void setScriptsEnabled(bool enabled);

    // What a screen reader calls the panel (its topic); the web view, made later, takes it too.
    void setPanelName(const QString &name);

    // Zoom in percent, 30 to 300.
    int zoomPercent() const { return m_zoom; }
    void setZoomPercent(int percent);
    void zoomIn();
    void zoomOut();

    // Finds the text on the page (the next match, or the previous one), or clears the
    // highlight for an empty text; findFinished reports the outcome. Every page loaded while
    // a text is being found is searched for it from its first match.
    void find(const QString &text, bool backward = false);

Q_SIGNALS:
    // The web view has just been made (connect to its signals here).
    void webViewCreated(QWebEngineView *view);
    void zoomChanged(int percent);
    // activeMatch counts from 1; 0 with no match.
    void findFinished(int activeMatch, int matches);
    // The web view has finished loading a page, whichever way it came (an order, a link).
    void loadFinished();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWebView();
    void loadLastPath();
    void watchRenderWidget();
    void placeInTabOrder(QObject *child);
    void showStoppedPage();
    void checkRenderer();
    void forgetLifeSign();
    void startLoad(const QString &path, const QUrl &url);

    // What a file looked like on disk: a load of the same path is due again once this differs.
    struct FileStamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0; // a file replaced by a renamed one keeps neither
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    static FileStamp stampOf(const QString &path);

    QWebEngineView *m_web = nullptr;
    // The web view's widget that takes the keyboard, once put in the window's Tab order.
    QPointer<QWidget> m_tabPlaced;
    DocumentPage *m_page = nullptr;
    QObject *m_watched = nullptr;
    int m_navigations = 0;
    int m_loads = 0;
    bool m_preloaded = false;
    QString m_lastPath;
    // The path of the page the web view shows or is loading; empty once it has moved
    // elsewhere (a followed link, the page of a stopped renderer).
    QString m_shownPath;
    QUrl m_shownUrl;
    // The file of m_shownPath as it was when its load started, and whether that load failed.
    FileStamp m_shownStamp;
    bool m_shownFailed = false;
    QUrl m_lastUrl;
    bool m_loading = false;
    QString m_findText; // the text being found, empty when none is
    bool m_scripts = false;
    int m_zoom = 100;
    // The sign of life the renderer was last asked for, while it has not answered.
    QTimer *m_lifeCheck = nullptr;
    QElapsedTimer m_askedSince;
    bool m_asking = false;
    quint64 m_askSerial = 0;
};
