#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread obeys file permission bits even as root
// (without CAP_DAC_OVERRIDE in its effective set), so that a read-only folder
// stops it as it stops a user. Without root it changes nothing.
class PermissionsHold {
public:
    PermissionsHold() : m_saved(current())
    {
        __user_cap_data_struct without[2] = {m_saved.data[0], m_saved.data[1]};
        without[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        set(without);
    }
    ~PermissionsHold() { set(m_saved.data); }
    PermissionsHold(const PermissionsHold &) = delete;
    PermissionsHold &operator=(const PermissionsHold &) = delete;

private:
    struct Capabilities {
        __user_cap_data_struct data[2];
    };

    static Capabilities current()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        Capabilities capabilities{};
        ::syscall(SYS_capget, &header, capabilities.data);
        return capabilities;
    }

    static void set(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, data);
    }

    Capabilities m_saved;
};
