#pragma once

// Forward declarations, so that Xlib's macros (None, Bool, Status) stay out of
// every header.
struct _XDisplay;
struct xcb_connection_t;

// The X connection Qt opened. Throws std::runtime_error when the application
// does not run on the X11 (xcb) platform plugin.
_XDisplay *x11Display();
xcb_connection_t *x11Connection();
