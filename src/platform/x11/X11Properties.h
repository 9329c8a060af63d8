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

// The same property of each window, read in one round trip; nothing for a
// window that lacks it, and `gone` (if given) says which windows no longer
// exist.
std::vector<std::vector<std::uint32_t>> readEach(const std::vector<std::uint32_t> &windows,
                                                 std::uint32_t property, std::uint32_t type,
                                                 std::vector<bool> *gone = nullptr);

// The windows that carry at least one of `properties`, asked in one round
// trip by listing their properties, which costs less than reading each.
std::vector<std::uint32_t> havingAnyOf(const std::vector<std::uint32_t> &windows,
                                       const std::vector<std::uint32_t> &properties);

// Whether each window is shown (viewable), in one round trip.
std::vector<bool> viewable(const std::vector<std::uint32_t> &windows);

void write(std::uint32_t window, std::uint32_t property, std::uint32_t type,
           const std::vector<std::uint32_t> &items);

std::uint32_t rootWindow();

// The window's children, bottom of the stack first; nothing when it is gone.
std::vector<std::uint32_t> children(std::uint32_t window);

// The children of each window, in one round trip.
std::vector<std::vector<std::uint32_t>> childrenOfEach(const std::vector<std::uint32_t> &windows);

// The window that owns the selection, 0 when none does.
std::uint32_t selectionOwner(std::uint32_t selection);

} // namespace X11Properties
