#include "qm_unit.h"

TQM_Form::TQM_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QM_Form"));
}
