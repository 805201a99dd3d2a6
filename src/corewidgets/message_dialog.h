#pragma once

#include "core/support_unit.h"

#include <QDialog>
#include <QMargins>
#include <QPointer>

class QPushButton;

// The modal message dialog behind LocalMessageDlg and StandardMessageDlg: icon, wrapped text and
// the buttons of the set in their fixed order, centred under the text.
class MessageDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageDialog)

public:
    enum class Captions { Czech, Standard };

    MessageDialog(const QString &text, MsgType type, MsgButtons buttons, MsgButton defaultButton,
                  Captions captions);

    static QString titleFor(MsgType type, Captions captions);
    static QString captionFor(MsgButton button, Captions captions);
    static int resultFor(MsgButton button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    // On the window that was active when it was asked for, else on the screen.
    void centre();

    int m_escapeResult = mrNone;
    QPointer<QWidget> m_owner;
    QMargins m_likelyFrame;
    bool m_framed = false;
};

// Modal dialog with Czech title and button captions; returns the result code of the button
// that closed it, 2 for the close box.
int LocalMessageDlg(const QString &text, MsgType type, MsgButtons buttons, MsgButton defaultButton);
// The same dialog with the standard English titles and captions.
int StandardMessageDlg(const QString &text, MsgType type, MsgButtons buttons,
                       MsgButton defaultButton);
