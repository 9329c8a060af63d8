#pragma once

struct Platform;

// In a Wayland session (WAYLAND_DISPLAY names a compositor that answers),
// replaces the backend's X11 pieces with Wayland ones wherever the
// compositor offers what they need; the rest stay on XWayland (a strip left
// there, without a layer shell, also has its see-through pixels drawn
// transparent). Outside a Wayland session it changes nothing.
void useWaylandPieces(Platform &platform);
