/*
 * Owns one kernel handle at a time: a move hands it over and leaves the source empty, while
 * reset() and destruction close it.
 */
#pragma once

#include <windows.h>

// A kernel handle closed when it goes; INVALID_HANDLE_VALUE and null both
// mean none.
class WinHandle {
public:
    WinHandle() = default;
    explicit WinHandle(HANDLE handle) : m_handle(handle) {}
    WinHandle(const WinHandle &) = delete;
    WinHandle &operator=(const WinHandle &) = delete;
    WinHandle(WinHandle &&other) noexcept : m_handle(other.release()) {}
    WinHandle &operator=(WinHandle &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~WinHandle() { reset(); }

    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    // The caller must close the returned handle; this object no longer will.
    HANDLE release()
    {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    // The new handle must not be the one already held, which is closed first.
    void reset(HANDLE handle = nullptr)
    {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle = nullptr;
};
