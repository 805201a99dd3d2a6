#pragma once

#include <QDialog>

// The question manager: the editor of test files.
class TQM_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQM_Form)

public:
    explicit TQM_Form(QWidget *parent = nullptr);
};
