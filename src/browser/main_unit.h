#pragma once

#include <QMainWindow>
#include <QStringList>

// The main window: contents tree, two document panels, work modes, menu.
class TMain_Form final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMain_Form)

public:
    // arguments: the command line, program name first.
    explicit TMain_Form(const QStringList &arguments, QWidget *parent = nullptr);
    ~TMain_Form() override;

    void RefreshAll();
    void UpdateMainWindow();
    void FreeNodeRecords();

private:
    void FormCreate(const QStringList &arguments);
    void FormDestroy();
};
