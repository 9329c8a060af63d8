#pragma once

#include <QComboBox>

// A drop-down list, without typing, of the sixteen standard colours, each a
// swatch and its English name. It holds a colour value of its own: choosing
// an entry sets it, and a value that is none of the sixteen selects no entry
// and is still given back as it was set.
class ColorList : public QComboBox {
    Q_OBJECT
public:
    explicit ColorList(QWidget *parent = nullptr);

    int colorValue() const { return m_value; }
    void setColorValue(int value);

private:
    int m_value = 0;
};
