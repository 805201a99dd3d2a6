#include "master_unit.h"

TMaster_Form::TMaster_Form(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Master_Form"));
}

void TMaster_Form::RefreshNodeInfo()
{
}
