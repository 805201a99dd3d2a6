#include "corewidgets/message_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "core/useful_routines_unit.h"
#include "corewidgets/window_frame.h"

namespace
{

constexpr MsgButton kButtonOrder[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                      mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

} // namespace

QString MessageDialog::titleFor(MsgType type, Captions captions)
{
    const bool cz = captions == Captions::Czech;
    switch (type) {
    case MsgType::Warning:
        return cz ? czTitleWarning.toString() : QStringLiteral("Warning");
    case MsgType::Error:
        return cz ? czTitleError.toString() : QStringLiteral("Error");
    case MsgType::Information:
        return cz ? czTitleInformation.toString() : QStringLiteral("Information");
    case MsgType::Confirmation:
        return cz ? czTitleConfirmation.toString() : QStringLiteral("Confirm");
    case MsgType::Custom:
        break;
    }
    return ApplicationTitle.toString();
}

QString MessageDialog::captionFor(MsgButton button, Captions captions)
{
    const bool cz = captions == Captions::Czech;
    switch (button) {
    case mbYes:
        return cz ? czCaptionYes.toString() : QStringLiteral("&Yes");
    case mbNo:
        return cz ? czCaptionNo.toString() : QStringLiteral("&No");
    case mbOK:
        return cz ? czCaptionOK.toString() : QStringLiteral("OK");
    case mbCancel:
        return cz ? czCaptionCancel.toString() : QStringLiteral("Cancel");
    case mbAbort:
        return cz ? czCaptionAbort.toString() : QStringLiteral("&Abort");
    case mbRetry:
        return cz ? czCaptionRetry.toString() : QStringLiteral("&Retry");
    case mbIgnore:
        return cz ? czCaptionIgnore.toString() : QStringLiteral("&Ignore");
    case mbAll:
        return QStringLiteral("&All"); // no Czech caption of its own
    case mbNoToAll:
        return cz ? czCaptionNoToAll.toString() : QStringLiteral("N&o to All");
    case mbYesToAll:
        return cz ? czCaptionYesToAll.toString() : QStringLiteral("Yes to &All");
    case mbHelp:
        return cz ? czCaptionHelp.toString() : QStringLiteral("&Help");
    case mbNone:
        break;
    }
    return QString();
}

int MessageDialog::resultFor(MsgButton button)
{
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
    case mbNone:
        break;
    }
    return mrNone;
}

MessageDialog::MessageDialog(const QString &text, MsgType type, MsgButtons buttons,
                             MsgButton defaultButton, Captions captions)
{
    setObjectName(QStringLiteral("MessageDialog"));
    const bool czech = captions == Captions::Czech;
    setWindowFlags(czech ? (Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                         : (Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    setWindowTitle(titleFor(type, captions));
    setModal(true);

    auto *textRow = new QHBoxLayout;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (type) {
    case MsgType::Warning:
        icon = QStyle::SP_MessageBoxWarning;
        break;
    case MsgType::Error:
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case MsgType::Information:
        icon = QStyle::SP_MessageBoxInformation;
        break;
    case MsgType::Confirmation:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    case MsgType::Custom:
        break;
    }
    if (icon != QStyle::SP_CustomBase) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("icon"));
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(extent));
        iconLabel->setAlignment(Qt::AlignTop);
        textRow->addWidget(iconLabel);
    }
    auto *textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setMinimumWidth(200);
    textLabel->setMaximumWidth(480);
    textRow->addWidget(textLabel, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    QList<QPushButton *> pushes;
    QPushButton *defaultPush = nullptr;
    for (MsgButton button : kButtonOrder) {
        if (!(buttons & button))
            continue;
        auto *push = new QPushButton(captionFor(button, captions), this);
        push->setObjectName(QStringLiteral("button%1").arg(int(button)));
        // Enter presses the button that has the focus; the default one only while none has.
        push->setAutoDefault(true);
        const int result = resultFor(button);
        if (button == mbHelp) {
            // Help never closes the dialog.
        } else {
            connect(push, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        buttonRow->addWidget(push);
        pushes << push;
        if (button == defaultButton)
            defaultPush = push;
    }
    buttonRow->addStretch(1);
    if (!defaultPush && !pushes.isEmpty())
        defaultPush = pushes.first();
    if (defaultPush) {
        defaultPush->setDefault(true);
        defaultPush->setFocus(Qt::OtherFocusReason);
        // The default button comes first in the tab order, the others follow in their order.
        QWidget *previous = defaultPush;
        for (QPushButton *push : std::as_const(pushes)) {
            if (push == defaultPush)
                continue;
            QWidget::setTabOrder(previous, push);
            previous = push;
        }
    }

    if (buttons & mbCancel)
        m_escapeResult = mrCancel;
    else if (buttons & mbNo)
        m_escapeResult = mrNo;
    else if (buttons & mbOK)
        m_escapeResult = mrOk;

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    // Centred on the window it comes from by its outer size, which is known only once the
    // dialog is framed; until then its frame is taken to be that window's.
    m_owner = QApplication::activeWindow();
    if (m_owner)
        m_likelyFrame = FrameMargins(m_owner);
    centre();
    new FrameWatcher(this, [this] {
        m_framed = true;
        centre();
    });
}

void MessageDialog::centre()
{
    const QSize outer = m_framed ? frameGeometry().size() : size().grownBy(m_likelyFrame);
    CentreWindow(this, outer, m_owner);
}

void MessageDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escapeResult != mrNone)
            done(m_escapeResult);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialog::reject()
{
    // Reached by the close box: it answers cancel whatever the buttons.
    done(mrCancel);
}

namespace
{

int runDialog(const QString &text, MsgType type, MsgButtons buttons, MsgButton defaultButton,
              MessageDialog::Captions captions)
{
    // On the stack, so it is destroyed on every path.
    MessageDialog dialog(text, type, buttons, defaultButton, captions);
    return dialog.exec();
}

} // namespace

int LocalMessageDlg(const QString &text, MsgType type, MsgButtons buttons, MsgButton defaultButton)
{
    return runDialog(text, type, buttons, defaultButton, MessageDialog::Captions::Czech);
}

int StandardMessageDlg(const QString &text, MsgType type, MsgButtons buttons,
                       MsgButton defaultButton)
{
    return runDialog(text, type, buttons, defaultButton, MessageDialog::Captions::Standard);
}
