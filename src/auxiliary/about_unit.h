#pragma once

#include "core/authors.h"
#include "corewidgets/window_frame.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

class QLabel;

// The About box: product title, version, and the four authors as mail links. A new one is
// created for every showing.
class TAbout_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAbout_Form)

public:
    // mainWindow: owner, centred on; authors: normally ReadAuthors(AppDir + "authors.ini").
    TAbout_Form(QWidget *mainWindow, const TAuthors &authors);

    // The click handler of the four author labels; `tag` (1 to 4) is the clicked one's.
    void L_Mail_AddressClick(int tag);

    // "mailto:" and the address, percent-encoded so that it cannot add header fields.
    static QUrl MailUrl(const QString &address);

Q_SIGNALS:
    // The box closed: the main window comes to the front.
    void mainWindowForwardRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress
    void closeEvent(QCloseEvent *event) override;  // FormClose

private:
    void FormCreate();
    void FormKeyPress(QKeyEvent *event);
    void FormClose(QCloseEvent *event);
    void placeOnMainWindow();

    QWidget *m_mainWindow = nullptr;
    TAuthors m_authors;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, 4> Label{}; // Label6..Label9, tags 1 to 4
    bool m_framed = false;
};
