// A pointer of the test's own: a virtual pointer device on a wlroots
// compositor (zwlr_virtual_pointer_v1), KWin's fake input elsewhere (granted
// by a desktop file that names org_kde_kwin_fake_input for this program),
// driven line by line on standard input:
//   move X Y      the pointer to X, Y of the output (size from the first line)
//   click         a left click where it is
// Each line is answered with "ok" once the compositor has handled it. The
// first line is "size W H", the output's size.
#include <linux/input-event-codes.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

wl_seat *seat = nullptr;
zwlr_virtual_pointer_manager_v1 *manager = nullptr;
org_kde_kwin_fake_input *fakeInput = nullptr;

void onGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void onGlobalRemove(void *, wl_registry *, uint32_t) {}

uint32_t now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return uint32_t(time.tv_sec * 1000 + time.tv_nsec / 1000000);
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: no compositor\n");
        return 2;
    }
    static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1 *pointer = nullptr;
    if (seat && manager)
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    else if (fakeInput)
        org_kde_kwin_fake_input_authenticate(fakeInput, "Kelvo LED tests", "clicks of a test");
    else {
        std::fprintf(stderr, "virtual_pointer: the compositor has no virtual pointers\n");
        return 2;
    }
    unsigned width = 0, height = 0;
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned x = 0, y = 0;
        if (std::sscanf(line, "size %u %u", &width, &height) == 2) {
        } else if (std::sscanf(line, "move %u %u", &x, &y) == 2 && width && height) {
            if (pointer) {
                zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
                zwlr_virtual_pointer_v1_frame(pointer);
            } else {
                org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(int(x)),
                                                                wl_fixed_from_int(int(y)));
            }
        } else if (std::strncmp(line, "click", 5) == 0) {
            for (uint32_t state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
                if (pointer) {
                    zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, state);
                    zwlr_virtual_pointer_v1_frame(pointer);
                } else {
                    org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, state);
                }
            }
        } else {
            std::fprintf(stderr, "virtual_pointer: cannot read %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    if (pointer)
        zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
