#pragma once

#include <QStringList>

// The windows are designed with fonts of another system ("MS Sans Serif",
// "굴림", "Tahoma", "Comic Sans MS"); each is drawn with an installed
// look-alike, and Hangul with a Korean face.
void substituteDesignFonts();

// Those design families, as the windows and the settings spell them.
QStringList designFontFamilies();
