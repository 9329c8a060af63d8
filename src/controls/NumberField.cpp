/*
 * Edits an integer whose only store is the text itself: value() parses it and setValue() writes it
 * back within the range. While the user types, the text may be out of range or no number at all;
 * stepping or leaving the field puts that right.
 */
#include "controls/NumberField.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>

NumberField::NumberField(int minimum, int maximum, QWidget *parent)
    : QAbstractSpinBox(parent), m_minimum(minimum), m_maximum(maximum)
{
    setValue(minimum);
}

int NumberField::value() const
{
    bool ok = false;
    const int number = text().toInt(&ok);
    return ok ? number : m_minimum;
}

void NumberField::setValue(int value)
{
    // std::clamp needs the minimum to be no greater than the maximum.
    lineEdit()->setText(QString::number(std::clamp(value, m_minimum, m_maximum)));
}

void NumberField::stepBy(int steps)
{
    setValue(value() + steps);
    selectAll();
}

QValidator::State NumberField::validate(QString &input, int &) const
{
    const QString decimalPoint = locale().decimalPoint();
    for (const QChar c : input) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && c != QLatin1Char('+') && c != QLatin1Char('-') && decimalPoint != c)
            return QValidator::Invalid;
    }
    // Unfinished text such as "-" passes too; value() reads it as the minimum.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < m_maximum)
        enabled |= StepUpEnabled;
    if (value() > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void NumberField::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // In a range of 1 to 10, a typed 50 becomes 10 and an emptied field becomes 1.
    setValue(value());
}
