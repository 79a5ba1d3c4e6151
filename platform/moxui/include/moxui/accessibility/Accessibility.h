#pragma once

#include <cstddef>

namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

namespace moxui::accessibility {

// The toolkit's windows, read by screen readers and other assistive clients over the desktop's
// accessibility bus (AT-SPI).
//
// The window backend starts the bridge when it is made, once per process, when the session
// has an accessibility bus: DBUS_SESSION_BUS_ADDRESS or AT_SPI_BUS_ADDRESS is set and the bus
// answers. Without one, or with TESSEL_ACCESSIBILITY=0 in the environment, nothing starts and
// nothing is written to stderr. The headless backend never starts it.
//
// In a process whose toolkit set ATK and its bridge up first (a GTK host), the dialogs' windows
// join that toolkit's application root, after its own windows, and that toolkit's AtkUtil and
// objects stay as they are; otherwise the toolkit is an application of its own.
//
// The bridge lives in the window module, loaded by StartBridge or StartWithoutBus (or a window
// backend) when first called; until then the other calls answer "none" and load nothing.
//
// Once started it lasts until the process exits. Its cost while no client asks: each change of
// a node looks up one table; rows of trees become objects only when a client asks for them.

// Starts the bridge if the environment allows it (see above); returns whether it runs. Called
// by the window backend; a second call returns the first one's answer.
bool StartBridge();
bool IsBridgeRunning();

// For tests: the accessibility objects without a bus. Sets the toolkit up as StartBridge does
// but connects to nothing; StartBridge afterwards connects nothing either.
void StartWithoutBus();

// The accessibility object of `node` (an AtkObject*, given untyped so that this header needs
// no ATK), made when first asked; null while neither StartBridge nor StartWithoutBus ran. The
// object belongs to the bridge.
void* GetAccessibleObject(ui::UI_Node& node);
// The application's object, the root: its children are the open windows.
void* GetRootObject();

// How many objects stand for rows of trees now: rows become objects only when a client asks
// for them, and stop being objects when they leave the tree. For tests and diagnostics.
std::size_t CountRowObjects();

// A display backend's part: a window it runs modally is one of the application's children,
// announced to clients, from WindowOpened to WindowClosed. Nothing happens while the bridge
// does not run (nor StartWithoutBus).
void WindowOpened(ui::OS_Window& window);
void WindowClosed(ui::OS_Window& window);

}  // namespace moxui::accessibility
