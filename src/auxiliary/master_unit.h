#pragma once

#include "core/support_unit.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class TSpinEdit;

// The maintenance window: main window size, another contents file, the selected node's data.
// Its texts are English in both languages.
class TMaster_Form final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMaster_Form)

public:
    // The record of the main tree's selected node, or nullptr when the tree is empty or
    // nothing is selected.
    using SelectedNodeAccessor = std::function<const TNodeRecord *()>;

    explicit TMaster_Form(QWidget *parent = nullptr);

    // What the window reads and sizes of the main window (set by the program at start).
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }
    void setSelectedNode(SelectedNodeAccessor accessor) { m_selectedNode = std::move(accessor); }

    void RefreshNodeInfo();

    // Handlers.
    void FormActivate();
    void BB_Set_Main_Form_SizeClick();
    void BB_Load_TocClick();

    // The folder the contents-file dialog starts in next time (empty: its own choice).
    QString contentsDialogDirectory() const { return m_contentsDialogDirectory; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress

private:
    void FormCreate() {}
    void FormKeyPress(QKeyEvent *event);

    QPointer<QWidget> m_mainWindow;
    SelectedNodeAccessor m_selectedNode;
    QString m_contentsDialogDirectory;

    TSpinEdit *seWidth = nullptr;
    TSpinEdit *seHeight = nullptr;
    QPushButton *BB_Load_Left = nullptr;
    QPushButton *BB_Load_Right = nullptr;
    QPushButton *BB_WM_One = nullptr;
    QPushButton *BB_WM_twoLeft = nullptr;
    QPushButton *BB_WM_twoRight = nullptr;
    // The value labels Label2, Label4, ... Label18 (Label[0] is Label2): captions, index name,
    // six counts.
    std::array<QLabel *, 9> Label{};
};
