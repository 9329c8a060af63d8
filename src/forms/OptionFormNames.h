#pragma once

class QWidget;

// Gives the options dialog's controls that show no text of their own the
// names a screen reader says, in the language in force: the font list and
// the position group take their labels' texts, the number field, the colour
// lists and the position buttons names of their own. Call after the dialog
// has been translated.
void nameOptionControls(QWidget &form, bool korean);
