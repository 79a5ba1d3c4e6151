#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_surface;

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

class WaylandShmConnection;

// The shared-memory buffers of one surface. A buffer the compositor has been given stays its
// until it releases it; the pool hands out only released ones, makes another when none is, and
// keeps at most two of a size, so a surface drawn again and again uses two buffers in turn.
class ShmBufferPool {
public:
    class Buffer;

    // `format` is a wl_shm format (WL_SHM_FORMAT_XRGB8888 for opaque pixels).
    ShmBufferPool(WaylandShmConnection& connection, std::uint32_t format);
    ~ShmBufferPool();
    ShmBufferPool(const ShmBufferPool&) = delete;
    ShmBufferPool& operator=(const ShmBufferPool&) = delete;

    // A buffer of `width` x `height` pixels that the compositor does not hold, to be written and
    // attached; null when no memory can be had for one. When every buffer is still held and two
    // are out already, waits a moment for a release before making a third.
    Buffer* Acquire(int width, int height);

private:
    Buffer* FindReleased(int width, int height);
    void DropUnusable(int width, int height);

    WaylandShmConnection& connection;
    std::uint32_t format;
    std::vector<std::unique_ptr<Buffer>> buffers;
};

// One buffer: its pixels (rows without padding, 32 bits each) in memory the compositor maps.
class ShmBufferPool::Buffer {
public:
    // Null when the memory or the compositor's buffer cannot be made.
    static std::unique_ptr<Buffer> Make(WaylandShmConnection& connection, int width, int height,
                                        std::uint32_t format);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    std::uint32_t* Pixels() const { return pixels; }
    // Whether the compositor holds it (attached and not yet released).
    bool IsHeld() const { return held; }
    // Attaches it to `surface` at 0,0; the compositor holds it from the next commit.
    void AttachTo(wl_surface* surface);

    static void OnRelease(void* data, wl_buffer* buffer);

private:
    Buffer() = default;

    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool held = false;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
