#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Reading and writing window properties of 32-bit items (cardinals, atoms,
// windows) on the X connection Qt opened.
namespace X11Properties
{

std::uint32_t atom(const char *name);

// The property's items, or nothing when it is missing or of another type.
std::vector<std::uint32_t> read(std::uint32_t window, std::uint32_t property, std::uint32_t type);

void write(std::uint32_t window, std::uint32_t property, std::uint32_t type,
           const std::vector<std::uint32_t> &items);

std::uint32_t rootWindow();

// The window's children, bottom of the stack first; nothing when it is gone.
std::vector<std::uint32_t> children(std::uint32_t window);

// The window that owns the selection, 0 when none does.
std::uint32_t selectionOwner(std::uint32_t selection);

} // namespace X11Properties
