#pragma once

#include <QSpinBox>
#include <QStringView>

// The value a spin edit's text stands for: a whole number is brought into [minimum, maximum],
// anything else (an empty field, a fraction, a lone sign) counts as the minimum.
int SpinEditValue(QStringView text, int minimum, int maximum);

// A whole-number field whose typing accepts digits, signs and the decimal separator only, and
// which on leaving corrects its entry by SpinEditValue and shows the result.
class TSpinEdit final : public QSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSpinEdit)

public:
    explicit TSpinEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    int valueFromText(const QString &text) const override;
};
