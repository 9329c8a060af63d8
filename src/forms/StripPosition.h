#pragma once

#include "platform/ScreenPlace.h"

#include <optional>

// The strip's place for a strip position 1 to 9 (top left ... bottom right),
// inside the part of the screen that panels leave free; nothing for any
// other position, which leaves the strip where it is.
std::optional<ScreenPlace> stripPlace(int alignType);
