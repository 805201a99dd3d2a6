#pragma once

// The page of a document panel. Reference folders are passed from hand to hand, so a page is
// outside input: it loads only files of the data folder (and data:/blob: content), opens no
// windows, dialogs or file choosers, and a clicked link either moves the panel's state, shows
// another file of the folder, or goes to the desktop's browser.

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// The profile every document page uses: off the record (nothing on disk), with the interceptor
// that refuses every request leaving the data folder before it is sent.
QWebEngineProfile *DocumentProfile();

// The data folder the panels are confined to: DataDir() as written, and resolved.
QString DocumentFolder();
QString CanonicalDocumentFolder();

class DocumentPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentPage)

public:
    explicit DocumentPage(QObject *parent = nullptr);

    // Whether pages may run their scripts; with them, javascript: links are guarded. Given
    // before the pages it is meant for are loaded (the guard goes into each new document).
    void setScriptsEnabled(bool enabled);

    // Asked, while a link is being followed, whether a file of the folder is a document of
    // the reference; true when the panel's state takes it over (and shows it by itself).
    std::function<bool(const QString &path)> documentLink;

    // The user pressed a key or a mouse button in the view; only then may a link reach the
    // desktop's browser (a script can click a link too).
    void noteUserInput();

Q_SIGNALS:
    // The page shows something the panel's state does not name (a plain file of the folder
    // reached by a link).
    void leftDocument();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    // A link the user followed (clicked, or opened in a "new window"); false when it is not
    // to be loaded in this page.
    bool followLink(const QUrl &url);
    bool userActedRecently() const;
    // Shows the whole address and hands it to the desktop's browser if the user says yes.
    static void askToOpenOutside(const QUrl &url);
    // Bounds the memory of the renderer now showing this page, once per renderer.
    void boundRenderer();

    qint64 m_lastInput = -1;
    qint64 m_boundRenderer = 0; // the renderer whose memory is bounded already
};
