#include "browser/document_view.h"

#include "browser/document_page.h"
#include "core/language_table.h"
#include "core/support_unit.h"

#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <array>

#include <signal.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDocumentView, "tavik.documents.renderer")

namespace
{

// How often a renderer is asked for a sign of life, and how long it may take to give one. The
// answer comes from the renderer's main thread, where a page's scripts and layout run too.
constexpr int LifeCheckIntervalMs = 1000;
constexpr qint64 HangLimitMs = 5000;

// The steps of zooming in and out, as browsers take them.
constexpr std::array<int, 13> ZoomSteps{30, 50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

} // namespace

DocumentView::DocumentView(QWidget *parent, Creation creation) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (creation == Creation::Now)
        createWebView();
}

void DocumentView::createWebView()
{
    m_web = new QWebEngineView(this);
    m_web->setContextMenuPolicy(Qt::NoContextMenu);
    m_web->setAccessibleName(accessibleName());
    m_page = new DocumentPage(m_web);
    m_page->setScriptsEnabled(m_scripts);
    m_page->documentLink = [this](const QString &path) {
        return documentLink && documentLink(path);
    };
    m_web->setPage(m_page);
    m_page->setZoomFactor(m_zoom / 100.0);
    layout()->addWidget(m_web);
    // Following a link leaves the page we loaded: the next order to show it must load it.
    connect(m_web, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
        if (!m_shownPath.isEmpty() && url != QUrl::fromLocalFile(m_shownPath))
            m_shownPath.clear();
    });
    connect(m_page, &DocumentPage::leftDocument, this, [this] { m_shownPath.clear(); });
    // Only the failure of the load now on screen counts: one cut short by the next order
    // reports the earlier URL.
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                    info.url() == m_shownUrl)
                    m_shownFailed = true;
            });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
    // The engine may reset the zoom when it shows another page.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        // The end of a load cut short by the next one may come after that one began.
        m_loading = m_page->isLoading();
        if (!qFuzzyCompare(m_page->zoomFactor(), m_zoom / 100.0))
            m_page->setZoomFactor(m_zoom / 100.0);
        Q_EMIT loadFinished();
        // The page shown anew is searched for the text being found, from its first match (the
        // engine forgets the last search when another page comes).
        if (!m_loading && !m_findText.isEmpty())
            m_page->findText(m_findText);
    });
    connect(m_page, &QWebEnginePage::findTextFinished, this,
            [this](const QWebEngineFindTextResult &result) {
                Q_EMIT findFinished(result.activeMatch(), result.numberOfMatches());
            });
    // A new document, or a renderer gone, drops the question asked of the old one (the engine
    // may not answer it).
    connect(m_page, &QWebEnginePage::loadingChanged, this, &DocumentView::forgetLifeSign);
    connect(m_page, &QWebEnginePage::urlChanged, this, &DocumentView::forgetLifeSign);
    m_lifeCheck = new QTimer(this);
    m_lifeCheck->setInterval(LifeCheckIntervalMs);
    connect(m_lifeCheck, &QTimer::timeout, this, &DocumentView::checkRenderer);
    m_lifeCheck->start();
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                forgetLifeSign();
                if (status != QWebEnginePage::NormalTerminationStatus)
                    // Not from inside the engine's own notification.
                    QTimer::singleShot(0, this, &DocumentView::showStoppedPage);
            });
    // The engine draws into a child widget that takes the input; a new renderer may bring a
    // new one.
    m_web->installEventFilter(this);
    watchRenderWidget();
    for (QObject *child : m_web->children())
        placeInTabOrder(child);
    Q_EMIT webViewCreated(m_web);
}

void DocumentView::navigate(const QString &path, bool mayBeShown)
{
    ++m_navigations;
    m_lastPath = path;
    m_lastUrl = mayBeShown ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("about:blank"));
    if (m_web)
        loadLastPath();
}

bool DocumentView::leftPath() const
{
    return m_web && !m_lastPath.isEmpty() && m_shownPath != m_lastPath;
}

void DocumentView::loadLastPath()
{
    if (m_lastPath.isEmpty())
        return;
    if (m_lastPath == m_shownPath && !m_shownFailed && stampOf(m_lastPath) == m_shownStamp)
        return;
    m_preloaded = false;
    startLoad(m_lastPath, m_lastUrl);
}

void DocumentView::preload(const QString &path)
{
    if (!m_web || m_navigations > 0 || m_loads > 0 || path.isEmpty())
        return;
    m_preloaded = true;
    startLoad(path, QUrl::fromLocalFile(path));
}

void DocumentView::startLoad(const QString &path, const QUrl &url)
{
    ++m_loads;
    m_shownPath = path;
    m_shownUrl = url;
    // Taken before the engine reads the file, so that a change while it loads counts too.
    m_shownStamp = stampOf(path);
    m_shownFailed = false;
    m_loading = true;
    m_web->load(url);
}

DocumentView::FileStamp DocumentView::stampOf(const QString &path)
{
    // One stat per order to show a page, in nanoseconds: a page rewritten within the same
    // millisecond as its load, with the same size, still counts as changed.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
            quint64(status.st_ino)};
}

void DocumentView::dropPreload()
{
    if (!m_preloaded || m_navigations > 0)
        return;
    m_preloaded = false;
    m_shownPath.clear();
    m_shownUrl.clear();
    m_web->setUrl(QUrl(QStringLiteral("about:blank")));
}

void DocumentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_web)
        return;
    createWebView();
    // Showing is often the first step of an update that then tells the view where to go: load
    // only once that update is over, so the path it was last told is not loaded in vain.
    QMetaObject::invokeMethod(this, &DocumentView::loadLastPath, Qt::QueuedConnection);
}

void DocumentView::setScriptsEnabled(bool enabled)
{
    m_scripts = enabled;
    if (m_page)
        m_page->setScriptsEnabled(enabled);
}

void DocumentView::setPanelName(const QString &name)
{
    // Every refresh names the panel; a screen reader hears only of a new name.
    if (name == accessibleName())
        return;
    setAccessibleName(name);
    if (m_web)
        m_web->setAccessibleName(name);
}

void DocumentView::setZoomPercent(int percent)
{
    percent = std::clamp(percent, MinimumZoom, MaximumZoom);
    if (m_page)
        m_page->setZoomFactor(percent / 100.0);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    Q_EMIT zoomChanged(m_zoom);
}

void DocumentView::zoomIn()
{
    const auto next = std::upper_bound(ZoomSteps.begin(), ZoomSteps.end(), m_zoom);
    setZoomPercent(next == ZoomSteps.end() ? MaximumZoom : *next);
}

void DocumentView::zoomOut()
{
    const auto before = std::lower_bound(ZoomSteps.begin(), ZoomSteps.end(), m_zoom);
    setZoomPercent(before == ZoomSteps.begin() ? MinimumZoom : *(before - 1));
}

void DocumentView::find(const QString &text, bool backward)
{
    m_findText = text;
    if (!m_page || text.isEmpty()) {
        if (m_page)
            m_page->findText(QString());
        Q_EMIT findFinished(0, 0);
        return;
    }
    // A page still loading is searched once it has loaded: a search now would find part of it,
    // and the one at its end would then take the same text for the next match.
    if (m_loading)
        return;
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void DocumentView::showStoppedPage()
{
    if (!m_page)
        return;
    m_shownPath.clear();
    const QString text = LanguageText(MainFormName, u"StoppedPage", Language).toHtmlEscaped();
    m_page->setHtml(
        u"<!DOCTYPE html><html><body style=\"font-family:sans-serif;margin:2em\"><p>"_s + text +
        u"</p></body></html>"_s);
}

void DocumentView::placeInTabOrder(QObject *child)
{
    // The widget the engine draws into is made after the window's other controls and would
    // come last to Tab: it goes where the panel is.
    auto *w = qobject_cast<QWidget *>(child);
    if (!w || w == m_tabPlaced || !(w->focusPolicy() & Qt::TabFocus))
        return;
    m_tabPlaced = w;
    // After the control before the panel (Qt orders only controls that take the focus).
    QWidget *before = previousInFocusChain();
    while (before != this && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    if (before != this)
        QWidget::setTabOrder(before, w);
}

void DocumentView::forgetLifeSign()
{
    m_asking = false;
    ++m_askSerial;
}

void DocumentView::checkRenderer()
{
    const qint64 pid = m_page ? m_page->renderProcessPid() : 0;
    if (pid <= 0) {
        forgetLifeSign();
        return;
    }
    if (m_asking) {
        if (m_askedSince.elapsed() < HangLimitMs)
            return;
        qCWarning(lcDocumentView) << "the renderer gave no sign of life for" << HangLimitMs
                                  << "ms; ending it";
        forgetLifeSign();
        // Its end is reported like any other (renderProcessTerminated).
        ::kill(pid_t(pid), SIGKILL);
        return;
    }
    m_asking = true;
    m_askedSince.start();
    // In the program's own world: it runs also where the page's scripts may not.
    m_page->runJavaScript(
        u"0"_s, QWebEngineScript::ApplicationWorld,
        // The page answers pending calls while it is destroyed, when the view around it may
        // be a view no longer: only a cast that asks the object itself tells.
        [guard = QPointer<QObject>(this), serial = m_askSerial](const QVariant &) {
            auto *view = qobject_cast<DocumentView *>(guard.data());
            if (view && view->m_askSerial == serial)
                view->m_asking = false;
        });
}

void DocumentView::watchRenderWidget()
{
    QWidget *proxy = m_web ? m_web->focusProxy() : nullptr;
    if (!proxy || proxy == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = proxy;
    proxy->installEventFilter(this);
    connect(proxy, &QObject::destroyed, this, [this, proxy] {
        if (m_watched == proxy)
            m_watched = nullptr;
    });
}

bool DocumentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_web) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            watchRenderWidget();
            placeInTabOrder(static_cast<QChildEvent *>(event)->child());
        }
    } else if (watched == m_watched) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
            m_page->noteUserInput();
            break;
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                const int delta = wheel->angleDelta().y();
                if (delta > 0)
                    zoomIn();
                else if (delta < 0)
                    zoomOut();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
