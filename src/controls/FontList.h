#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list, without typing, of the font families the screen offers,
// one entry a family, named as the family whichever foundries offer it, and
// the design families drawn through a substitute (see DesignFonts.h), so a
// stored design font shows selected; sorted without regard to letter case. Scalable
// families carry one small mark before the name, bitmap families another.
class FontList : public QComboBox {
    Q_OBJECT
public:
    explicit FontList(QWidget *parent = nullptr);

    // Selects the family of that name, compared without regard to case; a
    // name no family has selects nothing, and the list's text is then empty.
    void setFontName(const QString &name);
    // The selected family's name.
    QString fontName() const { return currentText(); }
};
