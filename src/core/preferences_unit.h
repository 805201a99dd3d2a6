#pragma once

#include <QWidget>

// The preferences window: the interface language, and ApplyLanguage, which sets every
// language-dependent text of every window.
class TOptions_Form final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOptions_Form)

public:
    explicit TOptions_Form(QWidget *parent = nullptr);

    void ApplyLanguage(quint8 language);
};
