#pragma once

#include <QAbstractSpinBox>

// An integer edit with up and down arrows, step 1, within a range. Typing
// accepts digits, signs and the decimal separator; setting a value, the
// arrows and leaving the field bring the number into the range.
class NumberField : public QAbstractSpinBox {
    Q_OBJECT
public:
    NumberField(int minimum, int maximum, QWidget *parent = nullptr);

    // The text read as an integer, as it stands, or the minimum when the text is not an integer.
    int value() const;
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_minimum;
    int m_maximum;
};
