/*
 * Starts a private Xvfb server for a test, reads its screen straight from the framebuffer file,
 * and stops it again. The constructor prepares the program path, arguments and a pipe, forks, and
 * waits until the server has written its display number to the pipe, so a finished object has a
 * server ready for clients. Capture decodes the framebuffer file into plain pixels, on which
 * screenshots are built. The server process and its framebuffer folder belong to the object and go
 * with it.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "moxui/render/Bitmap.h"

namespace testsupport {

namespace {

// The descriptor the server writes its display number to, in the server process.
constexpr int kDisplayFd = 3;

// Xvfb's path on PATH, found before the fork: the child of a threaded process may only make
// async-signal-safe calls, and a PATH search allocates.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        // An empty element of PATH, which shells take as the current folder, is skipped.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// In the child, between fork and exec.
[[noreturn]] void RunServer(const std::string& program, std::vector<char*>& argv, int displayFd,
                            pid_t parent) {
    // Killed when the thread that started it ends, and at once if that happened already.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // An orphaned process gets a new parent, so another id means the test had already ended and
    // the death signal set above would not come.
    if (::getppid() != parent) {
        ::_exit(127);
    }
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::dup2(displayFd, kDisplayFd);
    // Everything else the test holds open (its output pipes among them) stays with the test.
    ::close_range(kDisplayFd + 1, ~0U, 0);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads the display number the server writes once it accepts clients; empty when the server
// ended or the time ran out first.
std::string ReadDisplayNumber(int fd, int timeoutSeconds) {
    std::string text;
    // One deadline covers the whole wait; the time left is worked out anew in each round, so
    // interruptions and partial reads do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the time ran out, a negative value a real error, since an interrupted wait
        // was retried above.
        if (ready <= 0) {
            return {};
        }
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero bytes means the write end is closed. This shows a server that ended early only
        // because the parent closed its own copy of that end before reading.
        if (n <= 0) {
            return {};
        }
        // The number may arrive in pieces: "9" and then "9\n" add up to "99\n", which is cut to
        // "99" below.
        text.append(buffer, static_cast<std::size_t>(n));
    }
    text.resize(text.find('\n'));
    return text;
}

}  // namespace

// A constructor that throws never gets its destructor run, so each failure after the folder is
// made must itself remove the folder and, once the server runs, stop and reap it.
VirtualDisplay::VirtualDisplay(int width, int height, int timeoutSeconds) {
    const std::string program = FindOnPath("Xvfb");
    if (program.empty()) {
        throw std::runtime_error("Xvfb is not on PATH: install the xvfb package");
    }
    std::string folder = (std::filesystem::temp_directory_path() / "tessel-xvfb-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string holds the real folder name from here on.
    if (::mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for Xvfb's framebuffer");
    }
    framebufferFolder = folder;
    std::vector<std::string> args = {
        "Xvfb",    "-displayfd", std::to_string(kDisplayFd),
        "-screen", "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-fbdir",  folder,       "-nolisten",
        "tcp"};
    // These pointers refer to the strings in `args`, which must stay unchanged until the exec. The
    // list is built before the fork because the child may not allocate, and execv needs the null
    // at its end.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps both ends out of other programs the test starts; the copy that dup2
    // makes for the server does not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        std::filesystem::remove_all(framebufferFolder);
        throw std::runtime_error("cannot make a pipe for Xvfb's display number");
    }
    // Taken before the fork, so the child can tell whether this process is still its parent.
    const pid_t parent = ::getpid();
    server = ::fork();
    if (server == 0) {
        RunServer(program, argv, fds[1], parent);
    }
    ::close(fds[1]);
    if (server < 0) {
        ::close(fds[0]);
        std::filesystem::remove_all(framebufferFolder);
        throw std::runtime_error("cannot start Xvfb: fork failed");
    }
    const std::string number = ReadDisplayNumber(fds[0], timeoutSeconds);
    ::close(fds[0]);
    // The server may have ended or may still be starting. Its id stays reserved until the wait
    // below, so the kill cannot hit an unrelated process.
    if (number.empty()) {
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
        std::filesystem::remove_all(framebufferFolder);
        throw std::runtime_error("Xvfb did not come up within " + std::to_string(timeoutSeconds) +
                                 " s");
    }
    name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    // Removal comes after the wait, when the server has ended and no longer uses its framebuffer
    // file. A failure is ignored, as a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(framebufferFolder, ignored);
}

// Reads the file afresh on each call. If it is missing, `bytes` is empty and the first header
// field throws.
ScreenPixels VirtualDisplay::Capture() const {
    const std::filesystem::path file = framebufferFolder / "Xvfb_screen0";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The file is an XWD image: a header of big-endian 32-bit fields, a colour map, pixels.
    auto field = [&](std::size_t index) {
        // Field 4, for instance, is bytes 16 to 19, so a file shorter than 20 bytes throws.
        const std::size_t at = index * 4;
        if (bytes.size() < at + 4) {
            throw std::runtime_error("cannot read the screen of " + name + " from " +
                                     file.string());
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The bytes 0, 0, 5, 0 give 5 * 256 = 1280. Without the cast a byte above 127 could be
            // negative and overwrite the higher bits.
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    const std::uint32_t headerSize = field(0);
    const std::uint32_t width = field(4);
    const std::uint32_t height = field(5);
    const std::uint32_t byteOrder = field(7);  // 0: least significant byte first
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::uint32_t colourCount = field(19);
    // The pixels follow the colour map, whose entries take 12 bytes each: a header of 160 bytes
    // and 256 colours put them at 160 + 3072 = 3232.
    const std::size_t start = std::size_t(headerSize) + std::size_t(colourCount) * 12;
    if (bitsPerPixel != 32 || bytes.size() < start + std::size_t(bytesPerLine) * height) {
        throw std::runtime_error("the screen of " + name + " is not a 32-bit image");
    }
    ScreenPixels screen{static_cast<int>(width), static_cast<int>(height), {}};
    screen.pixels.reserve(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are stepped by the stored line length, not by width * 4, because a line may end in
        // padding.
        const char* row = bytes.data() + start + std::size_t(y) * bytesPerLine;
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(row + x * 4);
            // The bytes 12 34 56 00 (hex) with the least significant first, and 00 56 34 12 the
            // other way round, both give 0x563412. The top byte is widened before its shift, as a
            // value above 127 would not fit a signed int.
            const std::uint32_t pixel =
                byteOrder == 0 ? p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24
                               : p[3] | p[2] << 8 | p[1] << 16 | std::uint32_t(p[0]) << 24;
            screen.pixels.push_back(pixel & 0xFFFFFF);
        }
    }
    return screen;
}

void VirtualDisplay::WriteScreenshot(const std::filesystem::path& path) const {
    const ScreenPixels screen = Capture();
    moxui::render::Bitmap picture(screen.width, screen.height);
    // Capture returns the rows without padding, so they are copied as one run; the top byte it
    // cleared is set to 0xFF for the picture.
    std::uint32_t* out = picture.GetData();
    for (const std::uint32_t pixel : screen.pixels) {
        *out++ = 0xFF000000 | pixel;
    }
    picture.WritePng(path.string());
}

// Clips the rectangle to the screen, so it may reach past the edges: left -5 with width 20 covers
// columns 0 to 14. A rectangle wholly outside gives 0, an evenly filled one gives 1.
std::size_t ScreenPixels::CountColours(int left, int top, int rectWidth, int rectHeight) const {
    std::set<std::uint32_t> colours;
    for (int y = std::max(top, 0); y < std::min(top + rectHeight, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + rectWidth, width); ++x) {
            colours.insert(At(x, y));
        }
    }
    return colours.size();
}

}  // namespace testsupport
