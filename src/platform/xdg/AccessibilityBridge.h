#pragma once

// The toolkit's AT-SPI bridge, for a program whose toolkit connection to the
// session bus finds no bus (see UserSessionBus).
namespace AccessibilityBridge {

// Where the toolkit has been given the accessibility bus's address
// (AT_SPI_BUS_ADDRESS), makes its bridge and switches it on, so that the
// program joins the accessibility tree. Does nothing otherwise. Call once,
// after the application object is made.
void switchOnWhereGivenTheBus();

} // namespace AccessibilityBridge
