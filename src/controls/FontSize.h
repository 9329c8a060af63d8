#pragma once

class QFont;

// A font size as the Windows font size works: points when positive, a cell
// height in pixels at 96 dpi when negative, the font's own size for 0.
void setFontSize(QFont &font, int points);
