#pragma once

/// \file
/// The host's own top-level window as the parent of the library's dialogs.

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>

#include "moxui/ui/OS_ForeignWindow.h"
#include "tesselui/Export.h"

namespace tesselui {

/// Stands for the host's native top-level window. Pass `hostWindow.get()` as the `parent` of
/// any entry point (ImportTesselSource, SelectSourcesFromProject and their Start forms): the
/// dialog and its alerts are then transient for that window, marked modal, open centred over
/// it (a window rectangle saved in the settings still wins), and cannot be raised behind it.
/// While the dialog runs, pointer input to the host window is held off; closing or unmapping
/// the host window cancels the dialog. A null `parent` works too: the dialog has no owner and
/// opens centred on the main screen.
///
/// Keep the object (it is reference counted) at least as long as a dialog runs over it. It
/// does not own the native window and never destroys it.
class TESSELUI_API HostWindow : public moxui::ui::OS_ForeignWindow {
public:
    /// An X11 top-level window: Qt's `QWidget::window()->winId()`, GTK 3's
    /// `gdk_x11_window_get_xid(gtk_widget_get_window(toplevel))`. The window must be mapped
    /// by the time a dialog opens over it. Throws std::invalid_argument for 0.
    static boost::intrusive_ptr<HostWindow> FromX11Window(std::uint64_t xid);

    /// A Wayland toplevel, by the handle it was exported under (xdg-foreign v2, as
    /// `gdk_wayland_window_export_handle` gives it). On a compositor that offers xdg-foreign
    /// v2 (sway, KDE, GNOME) the dialog becomes the toplevel's child: kept over it, placed as
    /// its dialog. Elsewhere, and on X11, the dialog opens without an owner, as with a null
    /// parent. Wayland gives no client the owner's position or its input: the dialog is not
    /// centred by the library, and pointer input to the host window is not held off. Throws
    /// std::invalid_argument for an empty handle.
    static boost::intrusive_ptr<HostWindow> FromWaylandHandle(std::string xdgForeignHandle);

    ~HostWindow() override;

private:
    explicit HostWindow(std::uint64_t xid);
    explicit HostWindow(std::string xdgForeignHandle);
};

}  // namespace tesselui
