#include "browser/document_view.h"

#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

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
    layout()->addWidget(m_web);
    // Following a link leaves the page we loaded: the next order to show it must load it.
    connect(m_web, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
        if (!m_shownPath.isEmpty() && url != QUrl::fromLocalFile(m_shownPath))
            m_shownPath.clear();
    });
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

void DocumentView::loadLastPath()
{
    if (m_lastPath.isEmpty() || m_lastPath == m_shownPath)
        return;
    m_preloaded = false;
    ++m_loads;
    m_shownPath = m_lastPath;
    m_web->load(m_lastUrl);
}

void DocumentView::preload(const QString &path)
{
    if (!m_web || m_navigations > 0 || m_loads > 0 || path.isEmpty())
        return;
    m_preloaded = true;
    ++m_loads;
    m_shownPath = path;
    m_web->load(QUrl::fromLocalFile(path));
}

void DocumentView::dropPreload()
{
    if (!m_preloaded || m_navigations > 0)
        return;
    m_preloaded = false;
    m_shownPath.clear();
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
