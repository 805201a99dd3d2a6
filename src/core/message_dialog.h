#pragma once

#include "support_unit.h"

#include <QDialog>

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
    int m_escapeResult = mrNone;
};
