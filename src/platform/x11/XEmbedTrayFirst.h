#pragma once

// Where the desktop runs an XEmbed tray (its manager owns
// _NET_SYSTEM_TRAY_S<screen>), makes the toolkit dock its tray icons there even
// when a StatusNotifierItem tray is on the session bus too: some panels that
// offer both never pass a right click on an item to us, and our menu is the
// only way to the options and to exit. Call once, after the application object
// is made and before anything in the process uses the session bus.
void preferXEmbedTray();
