#pragma once

#include <QWidget>

// The maintenance window: main window size, another contents file, the selected node's data.
class TMaster_Form final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMaster_Form)

public:
    explicit TMaster_Form(QWidget *parent = nullptr);

    void RefreshNodeInfo();
};
