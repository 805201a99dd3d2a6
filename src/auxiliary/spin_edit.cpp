/*
 * Turns typed text into a whole number within a range and makes a spin box follow that rule.
 * SpinEditValue holds the rule; fixup and valueFromText both go through it, so corrected text and
 * resulting value agree. validate only sorts input into impossible, unfinished and acceptable.
 */
#include "auxiliary/spin_edit.h"

#include <QLocale>

namespace
{

// An optional sign and at least one ASCII digit, nothing else.
bool isWholeNumber(QStringView text)
{
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

// Gives a result for any text. With 800 to 2400, "1020" stays 1020, "-5" gives 800, and "", "+" or
// "12.5" give the minimum.
int SpinEditValue(QStringView text, int minimum, int maximum)
{
    const QStringView trimmed = text.trimmed();
    if (!isWholeNumber(trimmed))
        return minimum;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) // too many digits for any range: the bound on its side
        return trimmed.startsWith(u'-') ? minimum : maximum;
    // Clamped in 64 bits before narrowing, so 5000000000 becomes the maximum instead of wrapping.
    return static_cast<int>(qBound(qlonglong(minimum), value, qlonglong(maximum)));
}

TSpinEdit::TSpinEdit(QWidget *parent) : QSpinBox(parent) {}

QValidator::State TSpinEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    const QChar decimalPoint = locale().decimalPoint().front();
    // Decimal points may be typed, but "12.5" then stays Intermediate.
    for (const QChar c : std::as_const(input)) {
        if (!c.isDigit() && c != u'+' && c != u'-' && c != decimalPoint && c != u'.')
            return QValidator::Invalid;
    }
    const QStringView text = QStringView(input).trimmed();
    if (!isWholeNumber(text))
        return QValidator::Intermediate;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Out of range is Intermediate, not Invalid: with a minimum of 800, "9" must be allowed on the
    // way to "900".
    return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                          : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &input) const
{
    input = textFromValue(SpinEditValue(input, minimum(), maximum()));
}

int TSpinEdit::valueFromText(const QString &text) const
{
    return SpinEditValue(text, minimum(), maximum());
}
