#pragma once

#include <QDialog>

// The testing window: settings, a running test, results.
class TTesting_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTesting_Form)

public:
    explicit TTesting_Form(QWidget *parent = nullptr);
};
