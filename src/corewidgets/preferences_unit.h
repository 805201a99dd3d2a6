#pragma once

#include <QWidget>

#include <memory>

class LanguageTargets;
class QButtonGroup;
class QGroupBox;

// The preferences window: the interface language, and ApplyLanguage, which sets every
// language-dependent text of every window.
class TOptions_Form final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOptions_Form)

public:
    explicit TOptions_Form(QWidget *parent = nullptr);
    ~TOptions_Form() override;

    // Sets the texts of all windows (found among the top-level windows by objectName) for
    // language 0 or 1; any other value changes nothing. Windows or controls that do not
    // exist are passed over.
    void ApplyLanguage(quint8 language);

    // The user picked item `index` of RG_Language.
    void RG_LanguageClick(int index);

Q_SIGNALS:
    // ApplyLanguage's step for the topic tree, whose node texts only the main window knows.
    void treeCaptionsRequested(quint8 language);
    // The window closed: the main window comes to the front.
    void mainWindowForwardRequested();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress
    void closeEvent(QCloseEvent *event) override;  // FormClose

private:
    void FormCreate();
    void FormKeyPress(QKeyEvent *event);
    void FormClose(QCloseEvent *event);
    // Wide enough for the title to be read in full.
    void fitTitle();

    QGroupBox *RG_Language = nullptr;
    QButtonGroup *m_languageItems = nullptr;
    // The controls ApplyLanguage writes to, kept from one call to the next.
    std::unique_ptr<LanguageTargets> m_targets;
};
