/*
 * Sets up the preferences widget, giving it a fixed object name.
 */
#include "preferences_unit.h"

TOptions_Form::TOptions_Form(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Options_Form"));
}

void TOptions_Form::ApplyLanguage(quint8 language)
{
    Q_UNUSED(language);
}
