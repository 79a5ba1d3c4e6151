/*
 * Reads the Xft.dpi setting from the X server's resource string over a short-lived connection. The
 * string is parsed into a temporary Xrm database and the value converted to a float; a failure at
 * any step gives nullopt. Builds without Xlib get a version that always gives nullopt.
 */
#include "XftDpi.h"

#include <cstdlib>
#include <memory>
#include <string>

#if defined(MOXUI_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#endif

namespace moxui::backend {

#if defined(MOXUI_HAVE_X11)

namespace {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct DatabaseDestroy {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};

}  // namespace

std::optional<float> ReadXftDpi() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return std::nullopt;
    }
    // A connection of its own, closed again: SDL's is not reachable from here.
    const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    const char* resources = XResourceManagerString(display.get());
    if (resources == nullptr) {
        return std::nullopt;
    }
    XrmInitialize();
    const std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDestroy> database(
        XrmGetStringDatabase(resources));
    if (!database) {
        return std::nullopt;
    }
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) ||
        value.addr == nullptr) {
        return std::nullopt;
    }
    // The size of an Xrm string value counts its terminating null, so "96" arrives with size 3 and
    // two characters are kept.
    const std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const float dpi = std::strtof(text.c_str(), &end);
    // Text without a leading number leaves end at the start; the negated comparison also turns
    // away NaN, along with zero and negative values.
    if (end == text.c_str() || !(dpi > 0.0f)) {
        return std::nullopt;
    }
    return dpi;
}

#else

std::optional<float> ReadXftDpi() {
    return std::nullopt;
}

#endif

}  // namespace moxui::backend
