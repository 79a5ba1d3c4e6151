#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// What the screen of a virtual display shows, as 0xRRGGBB pixels, rows top down.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The number of different colours in a rectangle, clipped to the screen.
    std::size_t CountColours(int left, int top, int rectWidth, int rectHeight) const;
};

// An Xvfb server for the tests that need a display, on a display number it picks itself, so
// that parallel test processes never collide. It runs for the object's lifetime and dies with
// the test process however that ends (even by SIGKILL); it holds none of the test's output
// pipes, so a runner waiting for them to close never waits on the server.
//
// The server is bound to the thread that starts it (the kernel kills it when that thread
// ends): start it on a thread that lives as long as it, such as the test's main thread.
class VirtualDisplay {
public:
    // Starts the server and returns once it accepts clients. Throws std::runtime_error saying
    // why when Xvfb is not installed or does not come up within `timeoutSeconds`.
    explicit VirtualDisplay(int width = 1920, int height = 1080, int timeoutSeconds = 30);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The display's name, ":N", as DISPLAY takes it.
    const std::string& Name() const { return name; }
    pid_t ServerProcess() const { return server; }
    // What the screen shows now, read from the server's framebuffer file. Throws
    // std::runtime_error when the file cannot be read as the server's screen.
    ScreenPixels Capture() const;
    // Writes what the screen shows now as a PNG file at `path`, for a failing test to leave
    // behind. Throws std::runtime_error or moxcore's Error when it cannot.
    void WriteScreenshot(const std::filesystem::path& path) const;

private:
    pid_t server = -1;
    std::string name;
    // The server keeps its screen in a file here (Xvfb -fbdir), removed with the display.
    std::filesystem::path framebufferFolder;
};

}  // namespace testsupport
