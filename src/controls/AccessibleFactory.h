#pragma once

// Our controls as a screen reader meets them: the accessible interfaces of
// the controls whose toolkit defaults say too little. Installed once, by the
// first such control made; safe to call again.
void installAccessibleInterfaces();
