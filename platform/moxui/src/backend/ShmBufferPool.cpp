#include "ShmBufferPool.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include "WaylandShmConnection.h"

namespace moxui::backend {

namespace {

// Buffers of one size kept at the most: one on screen, one being drawn.
constexpr std::size_t kKeptBuffers = 2;
// How long a frame waits for the compositor to release a buffer before it takes another.
constexpr std::chrono::milliseconds kReleasePatience{20};

const wl_buffer_listener kBufferListener = {&ShmBufferPool::Buffer::OnRelease};

}  // namespace

std::unique_ptr<ShmBufferPool::Buffer> ShmBufferPool::Buffer::Make(WaylandShmConnection& connection,
                                                                   int width, int height,
                                                                   std::uint32_t format) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    const int fd = memfd_create("moxui-frame", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<Buffer> made(new Buffer);
    made->pixels = static_cast<std::uint32_t*>(memory);
    made->bytes = bytes;
    made->width = width;
    made->height = height;
    // The pool is the buffer's alone; the buffer keeps the memory once the pool is gone.
    wl_shm_pool* pool = wl_shm_create_pool(connection.Shm(), fd, static_cast<std::int32_t>(bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height,
                                             static_cast<std::int32_t>(stride), format);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
    return made;
}

ShmBufferPool::Buffer::~Buffer() {
    if (buffer != nullptr) {
        wl_buffer_destroy(buffer);
    }
    if (pixels != nullptr) {
        munmap(pixels, bytes);
    }
}

void ShmBufferPool::Buffer::AttachTo(wl_surface* surface) {
    wl_surface_attach(surface, buffer, 0, 0);
    held = true;
}

void ShmBufferPool::Buffer::OnRelease(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->held = false;
}

ShmBufferPool::ShmBufferPool(WaylandShmConnection& connection, std::uint32_t format)
    : connection(connection), format(format) {}

ShmBufferPool::~ShmBufferPool() = default;

ShmBufferPool::Buffer* ShmBufferPool::Acquire(int width, int height) {
    connection.DispatchPending();
    DropUnusable(width, height);
    if (Buffer* released = FindReleased(width, height)) {
        return released;
    }
    if (buffers.size() >= kKeptBuffers) {
        connection.AwaitEvents(kReleasePatience);
        if (Buffer* released = FindReleased(width, height)) {
            return released;
        }
    }
    std::unique_ptr<Buffer> made = Buffer::Make(connection, width, height, format);
    if (!made) {
        return nullptr;
    }
    buffers.push_back(std::move(made));
    return buffers.back().get();
}

ShmBufferPool::Buffer* ShmBufferPool::FindReleased(int width, int height) {
    for (const std::unique_ptr<Buffer>& buffer : buffers) {
        if (!buffer->IsHeld() && buffer->Width() == width && buffer->Height() == height) {
            return buffer.get();
        }
    }
    return nullptr;
}

void ShmBufferPool::DropUnusable(int width, int height) {
    // Released buffers of another size (the window was resized) and released ones beyond the
    // two kept go; one the compositor holds stays until it lets go of it.
    std::size_t kept = 0;
    std::erase_if(buffers, [&](const std::unique_ptr<Buffer>& buffer) {
        if (buffer->IsHeld()) {
            return false;
        }
        if (buffer->Width() != width || buffer->Height() != height || kept >= kKeptBuffers) {
            return true;
        }
        ++kept;
        return false;
    });
}

}  // namespace moxui::backend
