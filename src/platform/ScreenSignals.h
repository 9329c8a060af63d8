#pragma once

#include <functional>

// Calls `onChange` whenever the toolkit reports that the primary screen,
// its geometry or its available part changed, for the primary screen of
// the moment.
void onToolkitScreenChanges(std::function<void()> onChange);
