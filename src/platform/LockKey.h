#pragma once

// The three lock keys, in the order labels, tray icons and settings use.
enum class LockKey { Caps, Num, Scroll };
