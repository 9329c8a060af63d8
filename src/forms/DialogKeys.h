#pragma once

class QDialog;

// Enter presses the focused push button, else the dialog's default button,
// from whichever control has the focus, under every platform theme. Some
// themes let a focused list, check box or tool button take Enter itself (it
// opens the list, toggles the box), and the dialog would never see it. An
// open drop-down list is a window of its own and still takes Enter first.
void pressDefaultButtonOnEnter(QDialog &dialog);
