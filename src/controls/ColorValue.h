#pragma once

#include <QColor>

// A stored colour value: red in the low byte, then green, then blue. A
// negative value names a system colour by its low byte; unknown ones are black.
QColor colorFromValue(int value);
