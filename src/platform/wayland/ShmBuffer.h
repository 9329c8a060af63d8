#pragma once

#include <QImage>
#include <QSize>

#include <memory>

struct wl_buffer;
struct wl_shm;

// One picture's worth of memory shared with the compositor (wl_shm,
// premultiplied ARGB). It is busy from the moment it is handed over until
// the compositor releases it; only then may it be drawn into again.
class ShmBuffer final {
public:
    // Null when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> create(wl_shm &shm, QSize size);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer &) = delete;
    ShmBuffer &operator=(const ShmBuffer &) = delete;

    QSize size() const { return m_size; }
    bool busy() const { return m_busy; }

    // Copies `picture`, of the buffer's size, into the buffer; only while it
    // is not busy.
    void draw(const QImage &picture);
    // The buffer to attach; busy until the compositor releases it.
    wl_buffer *handOver();

private:
    ShmBuffer(QSize size, uchar *memory, std::size_t bytes, wl_buffer *buffer);
    static void onRelease(void *data, wl_buffer *buffer);

    QSize m_size;
    uchar *m_memory;
    std::size_t m_bytes;
    wl_buffer *m_buffer;
    bool m_busy = false;
};
