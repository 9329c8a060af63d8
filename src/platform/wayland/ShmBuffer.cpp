/*
 * Makes pictures available to the compositor through shared memory. create() maps an anonymous
 * file and wraps the same memory in a wl_buffer; draw() copies pixels in, and handOver() marks the
 * buffer busy until the release event clears the mark. That event arrives only while the
 * connection dispatches.
 */
#include "platform/wayland/ShmBuffer.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

namespace {

// Closes a descriptor however creation ends: the pool keeps what it needs.
class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;

private:
    int m_fd;
};

} // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm &shm, QSize size)
{
    if (size.isEmpty())
        return nullptr;
    // Four bytes a pixel, with no padding between rows: 101 x 20 gives a stride of 404 and 8080
    // bytes.
    const int stride = size.width() * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(size.height());
    const int fd = memfd_create("kelvo-led-strip", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Closing on return harms neither side: the mapping outlives its descriptor, and libwayland
    // duplicates the descriptor for the pool request.
    const FdCloser closer(fd);
    if (ftruncate(fd, off_t(bytes)) != 0)
        return nullptr;
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    wl_shm_pool *pool = wl_shm_create_pool(&shm, fd, int(bytes));
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                                  WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory.
    wl_shm_pool_destroy(pool);
    return std::unique_ptr<ShmBuffer>(
        new ShmBuffer(size, static_cast<uchar *>(memory), bytes, buffer));
}

ShmBuffer::ShmBuffer(QSize size, uchar *memory, std::size_t bytes, wl_buffer *buffer)
    : m_size(size), m_memory(memory), m_bytes(bytes), m_buffer(buffer)
{
    static const wl_buffer_listener listener = {&ShmBuffer::onRelease};
    // The listener keeps a bare pointer to this object, so it must stay at one address for as long
    // as the proxy lives.
    wl_buffer_add_listener(m_buffer, &listener, this);
}

ShmBuffer::~ShmBuffer()
{
    wl_buffer_destroy(m_buffer);
    munmap(m_memory, m_bytes);
}

void ShmBuffer::draw(const QImage &picture)
{
    // ARGB8888 is the toolkit's premultiplied 32-bit format in memory.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Rows are copied one by one because the image's stride may differ from the buffer's; the
    // bounds keep a picture of another size from running past either memory.
    const std::size_t row = std::size_t(m_size.width()) * 4;
    for (int y = 0; y < m_size.height() && y < argb.height(); ++y)
        std::memcpy(m_memory + row * std::size_t(y), argb.constScanLine(y),
                    std::min<std::size_t>(row, std::size_t(argb.bytesPerLine())));
}

wl_buffer *ShmBuffer::handOver()
{
    m_busy = true;
    return m_buffer;
}

void ShmBuffer::onRelease(void *data, wl_buffer *)
{
    static_cast<ShmBuffer *>(data)->m_busy = false;
}
