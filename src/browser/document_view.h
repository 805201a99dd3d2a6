#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QWebEngineView;

// The HTML view of a document panel. It remembers what it was last told to show, so the
// window's state can be checked without waiting for a page to load.
//
// A web view runs a renderer process of its own, so a panel that may stay hidden for the whole
// run (the right one) creates its view only when it is first shown; until then it keeps the
// last path it was told and loads that when it appears. A path that the view already shows is
// not loaded again, which would reset its scroll position.
class DocumentView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentView)

public:
    enum class Creation : bool { Now, WhenShown };

    explicit DocumentView(QWidget *parent = nullptr, Creation creation = Creation::Now);

    // Starts loading the local file unless the view shows it already, or an empty page when
    // the file may not be shown; does not wait and reports nothing.
    void navigate(const QString &path, bool mayBeShown = true);

    // The web view, or nullptr while it has not been needed yet.
    QWebEngineView *webView() const { return m_web; }

    // Starts loading a page that the view will very likely be told to show, before it is told:
    // the web engine's start then runs beside whatever comes before that order. Only while the
    // view has neither been told anything nor loaded anything.
    void preload(const QString &path);
    // Forgets a preload that no order followed: the view shows nothing again.
    void dropPreload();

    // How often the view was told to navigate, and how many loads that started.
    int navigationCount() const { return m_navigations; }
    int loadCount() const { return m_loads; }
    QString lastPath() const { return m_lastPath; }
    QUrl lastUrl() const { return m_lastUrl; }

Q_SIGNALS:
    // The web view has just been made (connect to its signals here).
    void webViewCreated(QWebEngineView *view);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createWebView();
    void loadLastPath();

    QWebEngineView *m_web = nullptr;
    int m_navigations = 0;
    int m_loads = 0;
    bool m_preloaded = false;
    QString m_lastPath;
    // The path of the page the web view shows or is loading; empty once it has moved
    // elsewhere (a followed link).
    QString m_shownPath;
    QUrl m_lastUrl;
};
