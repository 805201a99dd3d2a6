#include "auxiliary/about_unit.h"

#include "auxiliary/app_icon.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "core/useful_routines_unit.h"
#include "corewidgets/window_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

TAbout_Form::TAbout_Form(QWidget *mainWindow, const TAuthors &authors)
    : QDialog(mainWindow,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow), m_authors(authors)
{
    setObjectName(u"About_Form"_s);
    setFixedSize(248, 130);

    auto *panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, 0, 248, 130);

    auto *image = new QLabel(panel);
    image->setObjectName(u"Image1"_s);
    image->setGeometry(8, 8, 33, 33);
    image->setPixmap(TavikIcon().pixmap(33, 33));

    auto *title = new QLabel(u"Tavik"_s, panel);
    title->setObjectName(u"Label1"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(56, 8, 184, 18);

    Label2 = new QLabel(u"(version)"_s, panel);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(56, 26, 184, 18);

    QPalette navy = palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    for (int tag = 1; tag <= 4; ++tag) {
        auto *author = new QLabel(m_authors[tag - 1].name, panel);
        author->setObjectName(u"Label"_s + QString::number(tag + 5));
        author->setProperty("tag", tag);
        author->setTextFormat(Qt::PlainText); // as the distributor wrote it
        author->setPalette(navy);
        author->setCursor(Qt::PointingHandCursor);
        // Shown as written, as the name is (a pop-up hint would guess rich text).
        author->setToolTip(Qt::convertFromPlainText(m_authors[tag - 1].mail, Qt::WhiteSpaceNoWrap));
        author->setGeometry(56, 48 + 19 * (tag - 1), 184, 18);
        // Reached by Tab too; Enter or Space writes to the author, and a screen reader says
        // the address.
        author->setFocusPolicy(Qt::StrongFocus);
        author->setAccessibleDescription(m_authors[tag - 1].mail);
        author->installEventFilter(this);
        Label[size_t(tag - 1)] = author;
    }
    // Placed again once its own frame is known: the centre depends on the outer size.
    new FrameWatcher(this, [this] {
        m_framed = true;
        placeOnMainWindow();
    });
    FormCreate();
}

void TAbout_Form::FormCreate()
{
    Label2->setText(u"v. "_s + GetVersionText(QCoreApplication::applicationFilePath()));
    placeOnMainWindow();
    setWindowTitle(Language == langCzech ? u"O aplikaci"_s : u"About"_s);
}

void TAbout_Form::placeOnMainWindow()
{
    if (!m_mainWindow)
        return;
    // Until then the box's frame is likely to be as wide as the main window's: so it seldom
    // has to move once shown.
    const QSize outer =
        m_framed ? frameGeometry().size() : size().grownBy(FrameMargins(m_mainWindow));
    move(CentredOn(m_mainWindow->frameGeometry(), outer));
}

QUrl TAbout_Form::MailUrl(const QString &address)
{
    // Nothing but the address: "?", "&" and the like stay part of it.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address, "@"), QUrl::StrictMode);
}

void TAbout_Form::L_Mail_AddressClick(int tag)
{
    const QString address = tag >= 1 && tag <= 4 ? m_authors[tag - 1].mail : QString();
    // No mail program is not worth a message.
    (void)appShell().openUrl(MailUrl(address));
}

bool TAbout_Form::eventFilter(QObject *watched, QEvent *event)
{
    const auto author = std::find(Label.begin(), Label.end(), watched);
    if (author != Label.end()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                L_Mail_AddressClick(int(author - Label.begin()) + 1);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // The label with the keyboard is underlined, as a link under the pointer is.
            QFont font = (*author)->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            (*author)->setFont(font);
            break;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const auto author = std::find(Label.begin(), Label.end(), watched);
        if (author != Label.end()) {
            L_Mail_AddressClick(int(author - Label.begin()) + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAbout_Form::keyPressEvent(QKeyEvent *event)
{
    FormKeyPress(event);
}

void TAbout_Form::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Only through close(), so that closing always brings the main window forward.
        event->accept();
        if (EscapeCloses)
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAbout_Form::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TAbout_Form::FormClose(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    Q_EMIT mainWindowForwardRequested();
}
