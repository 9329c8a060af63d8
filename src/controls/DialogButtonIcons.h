#pragma once

#include <QIcon>

// The OK and Cancel pictures of the dialogs' buttons, fetched from the style
// once for the whole run. Fetched anew at each opening, every copy of them
// added its own pixmaps to the toolkit's cache, and a dialog opened all day
// kept growing.
namespace DialogButtonIcons {
QIcon ok();
QIcon cancel();
} // namespace DialogButtonIcons
