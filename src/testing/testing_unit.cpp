#include "testing_unit.h"

TTesting_Form::TTesting_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Testing_Form"));
}
