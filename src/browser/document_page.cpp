#include "browser/document_page.h"

#include "contents/document_links.h"
#include "core/language_table.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "corewidgets/webengine_env.h"
#include "fileio/regular_file.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDocumentPage, "tavik.documents")

namespace
{

// How long after a click or key press a link may still go to the desktop's browser.
constexpr qint64 UserActionWindowMs = 2000;
constexpr QStringView LinkGuardName = u"tavik-link-guard";

class DataFolderInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const bool admitted = tavik::AdmitsRequest(CanonicalDocumentFolder(), info.requestUrl());
        if (!admitted)
            qCDebug(lcDocumentPage).noquote()
                << "refused" << info.requestUrl().toDisplayString().left(200);
        info.block(!admitted);
    }
};

} // namespace

QString DocumentFolder()
{
    return DataDir();
}

QString CanonicalDocumentFolder()
{
    // Asked for every request: resolve the folder again only when AppDir moved.
    static QString folder;
    static QString canonical;
    const QString current = DocumentFolder();
    if (current != folder || canonical.isEmpty()) {
        folder = current;
        canonical = tavik::CanonicalFolder(folder);
    }
    return canonical;
}

QWebEngineProfile *DocumentProfile()
{
    static QWebEngineProfile *profile = nullptr;
    if (profile)
        return profile;
    // No storage name: off the record, cache and cookies in memory only.
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->setUrlRequestInterceptor(new DataFolderInterceptor(profile));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest *download) { download->cancel(); });
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { profile = nullptr; });
    BoundRendererMemory();
    return profile;
}

DocumentPage::DocumentPage(QObject *parent) : QWebEnginePage(DocumentProfile(), parent)
{
    // The engine does not always report a new renderer by itself (one started for a load is
    // known at the load's start or during it): each is bounded at the first of these.
    connect(this, &QWebEnginePage::renderProcessPidChanged, this, &DocumentPage::boundRenderer);
    connect(this, &QWebEnginePage::loadStarted, this, &DocumentPage::boundRenderer);
    connect(this, &QWebEnginePage::loadProgress, this, &DocumentPage::boundRenderer);
    connect(this, &QWebEnginePage::loadFinished, this, &DocumentPage::boundRenderer);
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Left on: with it off the engine loads no picture or style sheet of a local page at
    // all. Which local files a page reaches is the interceptor's decision, and it sees every
    // one of them only while this is on.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // Otherwise the engine hands links of schemes it does not know to the desktop itself.
    // Links of schemes the engine does not load itself (mailto:, others) come to
    // acceptNavigationRequest when the user clicks them, and go no further unless it says so.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);

    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    // A link meant for a new window is followed here, or not at all.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                if (request.isUserInitiated() && followLink(request.requestedUrl()))
                    load(request.requestedUrl());
            });
}

void DocumentPage::boundRenderer()
{
    const qint64 pid = renderProcessPid();
    if (pid <= 0 || pid == m_boundRenderer)
        return;
    m_boundRenderer = pid;
    if (!BoundRendererMemory(pid))
        qCWarning(lcDocumentPage) << "renderers run without a memory bound";
}

void DocumentPage::setScriptsEnabled(bool enabled)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
    // A javascript: link would run whatever it carries; in the page's world it is cancelled
    // before the page's own handlers see the click. Without scripts such a link runs nothing,
    // and the guard is left out: its world costs every load a script context of its own.
    const QList<QWebEngineScript> guards = scripts().find(LinkGuardName.toString());
    if (!enabled) {
        for (const QWebEngineScript &guard : guards)
            scripts().remove(guard);
        return;
    }
    if (!guards.isEmpty())
        return;
    QWebEngineScript guard;
    guard.setName(LinkGuardName.toString());
    guard.setWorldId(QWebEngineScript::ApplicationWorld);
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(
        u"addEventListener('click', e => {"
        u"  const a = e.target && e.target.closest ? e.target.closest('a[href]') : null;"
        u"  if (a && /^\\s*javascript:/i.test(a.getAttribute('href'))) e.preventDefault();"
        u"}, true);"_s);
    scripts().insert(guard);
}

void DocumentPage::noteUserInput()
{
    m_lastInput = appClock().monotonicMs();
}

bool DocumentPage::userActedRecently() const
{
    return m_lastInput >= 0 && appClock().monotonicMs() - m_lastInput <= UserActionWindowMs;
}

bool DocumentPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const QString canonical = CanonicalDocumentFolder();
    if (!isMainFrame) {
        const bool admitted = tavik::AdmitsRequest(canonical, url);
        if (!admitted)
            qCDebug(lcDocumentPage).noquote() << "frame refused" << url.toDisplayString().left(200);
        return admitted;
    }
    switch (type) {
    case NavigationTypeTyped:
        // The panel's own orders: a document, an empty page, or the short page of a stopped
        // renderer. A document that is missing, or not in the folder, is then refused by the
        // interceptor, and the load fails as it should.
        return url.scheme() == u"data" || url == QUrl(u"about:blank"_s) ||
               !tavik::FileUrlPathBytes(url).isEmpty();
    case NavigationTypeLinkClicked:
        return followLink(url);
    default:
        // Redirects, meta refreshes, scripts, forms, history: the page stays where the panel's
        // state put it.
        qCDebug(lcDocumentPage).noquote()
            << "navigation refused" << type << url.toDisplayString().left(200);
        return false;
    }
}

void DocumentPage::askToOpenOutside(const QUrl &url)
{
    // Encoded as it will be sent: a host in another script or an escaped character is shown as
    // it is, not as what it looks like. The dialog wraps at blanks only, and an address has
    // none: it may wrap after its separators, and within a long run of other characters.
    const QString encoded = url.toString(QUrl::FullyEncoded);
    constexpr qsizetype LongestRun = 30;
    QString address;
    address.reserve(encoded.size() * 2);
    qsizetype run = 0;
    for (const QChar c : encoded) {
        address += c;
        if (u"/?&=#."_s.contains(c) || ++run == LongestRun) {
            address += QChar(0x200B);
            run = 0;
        }
    }
    MessageRequest request;
    request.czechDialog = Language == langCzech;
    request.text = LanguageText(MainFormName, u"OpenOutsideLink", Language).arg(address);
    request.type = MsgType::Confirmation;
    request.buttons = mbYes | mbNo;
    request.defaultButton = mbNo;
    if (appShell().showMessage(request) == mrYes)
        appShell().openUrl(url);
}

bool DocumentPage::followLink(const QUrl &url)
{
    const QString file = tavik::LocalFileInside(CanonicalDocumentFolder(), url);
    // A jump within the page on screen.
    if (!file.isEmpty() && url.hasFragment() &&
        url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment))
        return true;
    // A topic's document, even one not written yet: the panel's state then loads the file it
    // names itself, which is checked like any other.
    const QByteArray bytes = tavik::FileUrlPathBytes(url);
    if (!bytes.isEmpty() && documentLink && documentLink(QString::fromUtf8(bytes)))
        return false;
    if (!file.isEmpty()) {
        Q_EMIT leftDocument();
        return true;
    }
    const QString scheme = url.scheme();
    if ((scheme == u"http" || scheme == u"https" || scheme == u"mailto") && userActedRecently()) {
        m_lastInput = -1;
        if (settings()->testAttribute(QWebEngineSettings::JavascriptEnabled)) {
            // A script may answer any click with an address of its own making (a mousedown
            // handler setting location, for one): the engine reports that as the link clicked.
            // The user sees the whole address and decides; not from inside the engine's call.
            QTimer::singleShot(0, this, [url] { askToOpenOutside(url); });
        } else {
            // Without scripts only the link itself can have asked for this.
            appShell().openUrl(url);
        }
        return false;
    }
    qCDebug(lcDocumentPage).noquote() << "link refused" << url.toDisplayString().left(200);
    return false;
}

QStringList DocumentPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    qCDebug(lcDocumentPage).noquote() << "file chooser refused";
    return {};
}

void DocumentPage::javaScriptAlert(const QUrl &, const QString &) {}

bool DocumentPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool DocumentPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void DocumentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                            const QString &)
{
}
