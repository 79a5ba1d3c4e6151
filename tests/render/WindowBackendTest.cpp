// The SDL window backend on a real display, an Xvfb of the suite's own: input posted into SDL's
// own event queue reaches the dialog through the window's event entry points, resizing goes
// both ways, alerts run as nested modal windows.
#include <gtest/gtest.h>

#if defined(RENDER_TEST_HAVE_SDL2)

#include <SDL.h>
#if defined(RENDER_TEST_HAVE_X11)
#include <SDL_syswm.h>
#endif

#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/intrusive_ptr.hpp>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "moxui/TestLayout.h"
#include "moxui/backend/CautionAlert.h"
#include "moxui/backend/HostLoop.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WindowBackend.h"
#include "moxui/backend/WorkerPool.h"
#include "moxui/controls/UI_Button.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/ProcessFootprint.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/VirtualDisplay.h"

namespace render_test {
namespace {

using moxui::backend::WindowBackend;
using moxui::backend::WorkerPool;
using moxui::ui::OS_Dialog;
using moxui::ui::UI_Dialog;

// Posts SDL_QUIT after a while, so that a test whose expected event never comes fails instead
// of waiting for ever.
class Watchdog {
public:
    explicit Watchdog(std::uint32_t milliseconds)
        : timer(SDL_AddTimer(milliseconds, &Watchdog::Fire, nullptr)) {}
    ~Watchdog() { SDL_RemoveTimer(timer); }

private:
    static std::uint32_t Fire(std::uint32_t, void*) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return 0;
    }
    SDL_TimerID timer;
};

// Records the keys and mouse presses that reach the dialog itself, with their modifiers.
class InputRecordingDialog : public moxui::ui::UI_ArchivedDialog {
public:
    using UI_ArchivedDialog::UI_ArchivedDialog;
    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override {
        keys.push_back(event);
        return UI_ArchivedDialog::UI_KeyDown(event);
    }
    bool UI_MouseDown(const moxui::ui::MouseEvent& event) override {
        presses.push_back(event.modifiers);
        return UI_ArchivedDialog::UI_MouseDown(event);
    }
    std::vector<moxui::ui::KeyEvent> keys;
    std::vector<moxui::ui::Modifiers> presses;
};

class WindowBackendTest : public ::testing::Test {
protected:
    // One display for the suite; SDL finds it through DISPLAY, whatever the caller's was.
    static void SetUpTestSuite() {
        try {
            display = std::make_unique<testsupport::VirtualDisplay>();
            displayVariable = std::make_unique<testsupport::ScopedEnvironmentVariable>(
                "DISPLAY", display->Name());
        } catch (const std::runtime_error& error) {
            displayError = error.what();
        }
    }
    static void TearDownTestSuite() {
        displayVariable.reset();
        display.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(display) << displayError;
        std::string reason;
        backend = moxui::backend::CreateWindowBackend(&reason);
        ASSERT_TRUE(backend) << "no window backend: " << reason;
        SDL_InitSubSystem(SDL_INIT_TIMER);
        scope = std::make_unique<moxui::backend::ScopedDisplayBackend>(*backend);
        resources.Add("XML", "TESTDLOG", 1033, moxui_test::ToXML(moxui_test::TestDialogLayout()));
        dialog.reset(new moxui::ui::UI_ArchivedDialog(nullptr, &resources, "TestDlog", u"Test",
                                                      nullptr, true, true, {}, {}, false));
        dialog->SetButtons(Button("OkButton"), Button("CancelButton"));
    }
    void TearDown() override {
        scope.reset();
        dialog.reset();
        backend.reset();
    }

    moxui::controls::UI_Button* Button(const std::string& id) const {
        return dynamic_cast<moxui::controls::UI_Button*>(dialog->GetNodeForID(id).get());
    }
    moxcore::geom::PointF Centre(const std::string& id) const {
        const moxcore::geom::RectF r = dialog->GetNodeForID(id)->UI_GetWindowRectF();
        return {r.left + r.width / 2, r.top + r.height / 2};
    }
    std::uint32_t Window() const { return backend->GetTopWindowID(); }

    void PostClick(moxcore::geom::PointF at) const {
        for (const std::uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = Window();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<int>(at.x);
            event.button.y = static_cast<int>(at.y);
            SDL_PushEvent(&event);
        }
    }
    void PostKey(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE,
                 std::uint32_t type = SDL_KEYDOWN) const {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = Window();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    void PostText(const char* text) const {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = Window();
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    }
    // Runs the dialog with `onFrame` seeing each frame; returns the response.
    std::int32_t Run(std::function<void(UI_Dialog&, std::int32_t)> onFrame) {
        backend->SetFrameObserver(std::move(onFrame));
        Watchdog watchdog(5000);
        const std::int32_t response = dialog->RunModal();
        backend->SetFrameObserver({});
        return response;
    }

    static inline std::unique_ptr<testsupport::VirtualDisplay> display;
    static inline std::unique_ptr<testsupport::ScopedEnvironmentVariable> displayVariable;
    static inline std::string displayError;

    std::unique_ptr<WindowBackend> backend;
    std::unique_ptr<moxui::backend::ScopedDisplayBackend> scope;
    moxui::utility::MemoryResourceManager resources;
    boost::intrusive_ptr<moxui::ui::UI_ArchivedDialog> dialog;
};

TEST_F(WindowBackendTest, TheWindowShowsTheDialogAtItsRectangleOnAScreenOfTheDisplay) {
    const auto screens = backend->GetScreens();
    ASSERT_FALSE(screens.empty());
    EXPECT_GT(screens.front().width, 0);
    dialog->UI_SetGlobalStructureRect({40, 50, 400, 300});
    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
        if (frame != 1) {
            return;
        }
        SDL_Window* window = SDL_GetWindowFromID(Window());
        ASSERT_NE(window, nullptr);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 300);
        EXPECT_EQ(SDL_GetWindowTitle(window), std::string("Test"));
        running.DefaultCloseOk();
    });
    EXPECT_EQ(response, OS_Dialog::kResponseOk);
    EXPECT_EQ(backend->GetTopWindowID(), 0u) << "the window outlived its run";
}

TEST_F(WindowBackendTest, ClicksAndKeysReachTheDialogsButtons) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::int32_t response;
    };
    const Case cases[] = {
        {"click on Cancel", [&] { PostClick(Centre("CancelButton")); }, OS_Dialog::kResponseCancel},
        {"click on OK", [&] { PostClick(Centre("OkButton")); }, OS_Dialog::kResponseOk},
        {"Return", [&] { PostKey(SDLK_RETURN); }, OS_Dialog::kResponseOk},
        {"Escape", [&] { PostKey(SDLK_ESCAPE); }, OS_Dialog::kResponseCancel},
    };
    for (const Case& c : cases) {
        const std::int32_t response = Run([&](UI_Dialog&, std::int32_t frame) {
            if (frame == 1) {
                c.act();
            }
        });
        EXPECT_EQ(response, c.response) << c.what;
    }
}

TEST_F(WindowBackendTest, ReturnIgnoresADisabledOkAndTabMovesTheFocus) {
    Button("OkButton")->UI_SetDisabled(true);
    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
        if (frame == 1) {
            PostKey(SDLK_RETURN);
            PostKey(SDLK_TAB);
        } else if (running.UI_GetFocus() != nullptr) {
            EXPECT_TRUE(running.IsOpen()) << "Return pressed a disabled OK";
            EXPECT_EQ(running.UI_GetFocus(), running.GetNodeForID("Popup").get());
            running.DefaultCloseCancel();
        }
    });
    EXPECT_EQ(response, OS_Dialog::kResponseCancel);
    EXPECT_EQ(dialog->UI_GetFocus(), dialog->GetNodeForID("Popup").get());
}

// A loop that falls behind reads many events in one batch, and SDL's own modifier state is
// then that after the batch's last event. Each event must keep the modifiers held when it
// happened: Ctrl+F read together with Ctrl's release is still Ctrl+F, and a letter typed after
// Ctrl's release is typed even when a later Ctrl press was read with it.
TEST_F(WindowBackendTest, EventsReadInOneBatchKeepTheModifiersOfTheirOwnMoment) {
    using moxui::ui::Key;
    using moxui::ui::kModControl;
    struct Case {
        const char* what;
        SDL_Keymod sdlState;  // SDL's state once it has read the whole batch
        std::function<void()> post;
        std::vector<std::pair<Key, char16_t>> keys;     // what reaches the dialog, in order
        std::vector<moxui::ui::Modifiers> controlKeys;  // each key's modifiers
        std::vector<moxui::ui::Modifiers> presses;
    };
    const moxcore::geom::PointF empty{150, 260};  // no control there: the press is the dialog's
    const Case cases[] = {
        {"Ctrl+F and a Ctrl-click, read with Ctrl's release, then a letter",
         KMOD_NONE,
         [&] {
             PostKey(SDLK_LCTRL, KMOD_LCTRL, SDL_KEYDOWN);
             PostKey(SDLK_f, KMOD_LCTRL, SDL_KEYDOWN);
             PostKey(SDLK_f, KMOD_LCTRL, SDL_KEYUP);
             PostClick(empty);
             PostKey(SDLK_LCTRL, KMOD_NONE, SDL_KEYUP);
             PostText("r");
         },
         {{Key::kCharacter, u'f'}, {Key::kCharacter, u'r'}},
         {moxui::ui::Modifiers(kModControl), moxui::ui::Modifiers()},
         {moxui::ui::Modifiers(kModControl)}},
        {"a letter and a click read with a later Ctrl press",
         KMOD_LCTRL,
         [&] {
             PostText("o");
             PostClick(empty);
             PostKey(SDLK_LCTRL, KMOD_LCTRL, SDL_KEYDOWN);
             PostKey(SDLK_LCTRL, KMOD_NONE, SDL_KEYUP);
         },
         {{Key::kCharacter, u'o'}},
         {moxui::ui::Modifiers()},
         {moxui::ui::Modifiers()}},
    };
    for (const Case& c : cases) {
        boost::intrusive_ptr<InputRecordingDialog> recording(new InputRecordingDialog(
            nullptr, &resources, "TestDlog", u"Test", nullptr, true, true, {}, {}, false));
        recording->SetButtons(
            dynamic_cast<moxui::controls::UI_Button*>(recording->GetNodeForID("OkButton").get()),
            dynamic_cast<moxui::controls::UI_Button*>(
                recording->GetNodeForID("CancelButton").get()));
        dialog = recording;
        const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
            if (frame == 1) {
                c.post();
                SDL_SetModState(c.sdlState);
            } else {
                running.DefaultCloseCancel();  // the batch has been handled
            }
        });
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(response, OS_Dialog::kResponseCancel) << c.what;
        std::vector<std::pair<Key, char16_t>> keys;
        std::vector<moxui::ui::Modifiers> modifiers;
        for (const moxui::ui::KeyEvent& key : recording->keys) {
            keys.emplace_back(key.key, key.character);
            modifiers.push_back(key.modifiers);
        }
        EXPECT_EQ(keys, c.keys) << c.what;
        EXPECT_EQ(modifiers, c.controlKeys) << c.what;
        EXPECT_EQ(recording->presses, c.presses) << c.what;
    }
}

// A node that takes the focus and every key.
class KeyRecorder : public moxui::ui::UI_Node {
public:
    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override {
        keys.push_back(event);
        return true;
    }
    bool UI_WantsFocus() const override { return true; }
    std::vector<moxui::ui::KeyEvent> keys;
};

TEST_F(WindowBackendTest, AKeyCarriesTheModifiersHeldForItWhateverIsHeldWhenItIsHandled) {
    // A loop that is behind handles Ctrl+F after the Ctrl key went up: SDL's state then holds
    // nothing, the key's own record still holds Ctrl (a pushed event never changes the state).
    boost::intrusive_ptr<KeyRecorder> recorder(new KeyRecorder);
    recorder->UI_SetLocalRectF({0, 0, 10, 10});
    dialog->AddChild(recorder);
    dialog->UI_SetFocus(recorder.get());
    Run([&](UI_Dialog& running, std::int32_t frame) {
        if (frame == 1) {
            PostKey(SDLK_f, KMOD_LCTRL);
            PostKey(SDLK_DOWN, KMOD_LSHIFT);
        } else if (recorder->keys.size() >= 2) {
            running.DefaultCloseCancel();
        }
    });
    ASSERT_EQ(recorder->keys.size(), 2u);
    EXPECT_EQ(recorder->keys[0].key, moxui::ui::Key::kCharacter);
    EXPECT_EQ(recorder->keys[0].character, u'f');
    EXPECT_TRUE(recorder->keys[0].modifiers.Has(moxui::ui::kModControl));
    EXPECT_EQ(recorder->keys[1].key, moxui::ui::Key::kDown);
    EXPECT_TRUE(recorder->keys[1].modifiers.Has(moxui::ui::kModShift));
    EXPECT_FALSE(recorder->keys[1].modifiers.Has(moxui::ui::kModControl));
}

TEST_F(WindowBackendTest, ResizingTheWindowLaysTheDialogOutAndTheDialogCanResizeTheWindow) {
    dialog->UI_SetGlobalStructureRect({40, 50, 400, 300});
    const moxcore::geom::RectF okBefore = dialog->GetNodeForID("OkButton")->UI_GetLocalRectF();
    bool askedBack = false;
    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
        SDL_Window* window = SDL_GetWindowFromID(Window());
        const moxcore::geom::Rect32 rect = running.UI_GetGlobalStructureRect();
        if (frame == 1) {
            SDL_SetWindowSize(window, 500, 400);  // as a person dragging the corner
        } else if (!askedBack && rect.width == 500 && rect.height == 400) {
            const moxcore::geom::RectF ok = running.GetNodeForID("OkButton")->UI_GetLocalRectF();
            EXPECT_EQ(ok.left, okBefore.left + 100);
            EXPECT_EQ(ok.top, okBefore.top + 100);
            askedBack = true;
            running.UI_SetGlobalStructureRect({rect.left, rect.top, 450, 350});
        } else if (askedBack) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w == 450 && h == 350) {
                running.DefaultCloseOk();
            }
        }
    });
    EXPECT_TRUE(askedBack) << "the window's new size never reached the dialog";
    EXPECT_EQ(response, OS_Dialog::kResponseOk) << "the dialog's size never reached the window";
}

TEST_F(WindowBackendTest, AnAlertRunsAsANestedModalWindowAndReturnsToTheDialog) {
    bool alertShown = false;
    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
        if (dynamic_cast<moxui::backend::CautionAlert*>(&running) != nullptr) {
            alertShown = true;
            EXPECT_NE(Window(), 0u);
            PostKey(SDLK_RETURN);
            return;
        }
        if (frame == 1) {
            const std::uint32_t dialogWindow = Window();
            backend->ShowAlert(u"Tessel Error", u"The project could not be opened.");
            EXPECT_EQ(Window(), dialogWindow) << "not back at the dialog's window";
            EXPECT_TRUE(running.IsOpen()) << "the alert's Return reached the dialog";
            running.DefaultCloseCancel();
        }
    });
    EXPECT_TRUE(alertShown);
    EXPECT_EQ(response, OS_Dialog::kResponseCancel);
}

#if defined(RENDER_TEST_HAVE_X11)
// SDL wakes a waiting loop by sending an event to one of its windows from the posting thread,
// over a connection of its own, so a wake-up can reach a window that the loop has just closed.
// The error that comes back must not end the process (Xlib's own answer to any error), and the
// backend goes on working.
TEST_F(WindowBackendTest, AWakeUpThatFindsItsWindowClosedLeavesTheProcessRunning) {
    SDL_Window* window = SDL_CreateWindow("closed", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* connection = info.info.x11.display;
    const ::Window closed = info.info.x11.window;
    SDL_DestroyWindow(window);
    XSync(connection, False);

    XEvent wakeUp{};
    wakeUp.xclient.type = ClientMessage;
    wakeUp.xclient.window = closed;
    wakeUp.xclient.message_type = XInternAtom(connection, "_TESSEL_TEST_WAKEUP", False);
    wakeUp.xclient.format = 8;
    XSendEvent(connection, closed, False, NoEventMask, &wakeUp);
    XSync(connection, False);  // the BadWindow error is handled here

    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
        if (frame == 1) {
            running.DefaultCloseOk();
        }
    });
    EXPECT_EQ(response, OS_Dialog::kResponseOk);
}
#endif

// The dialog's work runs on a worker whose result, posted back, closes the dialog; afterwards
// the backend lives on, as a host's does, with no worker thread left.
TEST_F(WindowBackendTest, AWorkersResultReachesTheWindowAndTheWorkerEndsWithItsWork) {
    std::size_t workersDuringJob = 0;
    std::thread::id jobThread;
    const std::int32_t response = Run([&](UI_Dialog& shown, std::int32_t frame) {
        if (frame != 1) {
            return;
        }
        backend->GetWorkers().Run([&, queue = backend->GetTaskQueue()] {
            jobThread = std::this_thread::get_id();
            workersDuringJob = testsupport::CountThreadsNamed(WorkerPool::kThreadName);
            queue->Post([&] { shown.DefaultCloseOk(); });
        });
    });
    EXPECT_EQ(response, OS_Dialog::kResponseOk);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(workersDuringJob, 1u);
    EXPECT_TRUE(testsupport::PollUntil([&] {
        return backend->GetWorkers().CountThreads() == 0 &&
               testsupport::CountThreadsNamed(WorkerPool::kThreadName) == 0;
    }));
}

// The processor time this process has used so far, in clock ticks (user and system).
long CpuTicks() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::stol(field);
        } else if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Painting follows damage: a dialog nobody touches is not painted again and uses no processor
// time; the pointer moving onto a button paints it once, and so does work that comes back and
// disables a button, while work that changes nothing paints nothing.
TEST_F(WindowBackendTest, AnIdleDialogPaintsNothingAndAHoverPaintsOnce) {
    const moxcore::geom::PointF over = Centre("CancelButton");
    std::uint64_t afterFirst = 0;
    std::uint64_t afterIdle = 0;
    std::uint64_t afterHover = 0;
    std::uint64_t afterRest = 0;
    std::uint64_t afterIdleTask = 0;
    std::uint64_t afterChangingTask = 0;
    long idleTicks = -1;
    std::thread person([&] {
        // Only the count is read from here; the dialog is the loop's.
        // The window's first frames: it is mapped, exposed and given the focus, each of which
        // may show. The dialog is idle once a while passes without one.
        ASSERT_TRUE(testsupport::PollUntil([&] { return dialog->UI_GetPaintCount() >= 1; }));
        for (std::uint64_t seen = 0; seen != dialog->UI_GetPaintCount();) {
            seen = dialog->UI_GetPaintCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        afterFirst = dialog->UI_GetPaintCount();
        const long ticksBefore = CpuTicks();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        idleTicks = CpuTicks() - ticksBefore;
        afterIdle = dialog->UI_GetPaintCount();
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = Window();
        motion.motion.x = static_cast<int>(over.x);
        motion.motion.y = static_cast<int>(over.y);
        SDL_PushEvent(&motion);
        // An event pushed from here does not wake the loop's wait on the display; a posted
        // task does, and is handled in the same pass.
        backend->GetTaskQueue()->Post([] {});
        EXPECT_TRUE(testsupport::PollUntil([&] { return dialog->UI_GetPaintCount() > afterIdle; }));
        afterHover = dialog->UI_GetPaintCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        afterRest = dialog->UI_GetPaintCount();
        // Work that comes back and changes nothing shows nothing; what changes a control paints.
        std::atomic<bool> ran{false};
        backend->GetTaskQueue()->Post([&ran] { ran = true; });
        EXPECT_TRUE(testsupport::PollUntil([&] { return ran.load(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        afterIdleTask = dialog->UI_GetPaintCount();
        backend->GetTaskQueue()->Post([this] { Button("OkButton")->UI_SetDisabled(true); });
        EXPECT_TRUE(
            testsupport::PollUntil([&] { return dialog->UI_GetPaintCount() > afterIdleTask; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        afterChangingTask = dialog->UI_GetPaintCount();
        backend->GetTaskQueue()->Post([this] { dialog->DefaultCloseCancel(); });
    });
    Watchdog watchdog(10000);
    const std::int32_t response = dialog->RunModal();
    person.join();
    EXPECT_EQ(response, OS_Dialog::kResponseCancel);
    EXPECT_EQ(afterIdle, afterFirst) << "an idle dialog was painted again";
    // A busy loop would use about 50 ticks in that half second.
    EXPECT_LE(idleTicks, 10);
    EXPECT_EQ(afterHover, afterIdle + 1);
    EXPECT_EQ(afterRest, afterHover);
    EXPECT_EQ(afterIdleTask, afterRest) << "a task that changed nothing painted";
    EXPECT_EQ(afterChangingTask, afterIdleTask + 1);
    EXPECT_EQ(dialog->UI_GetHover(), Button("CancelButton"));
}

// A pointer move paints only the buttons whose hover changed, not the window.
TEST_F(WindowBackendTest, AHoverPaintsOnlyTheButtonsItConcerns) {
    const moxcore::geom::RectF cancel = Button("CancelButton")->UI_GetWindowRectF();
    const moxcore::geom::RectF window = dialog->UI_GetLocalRectF(false);
    const double cancelArea = std::ceil(cancel.width) * std::ceil(cancel.height);
    std::uint64_t areaBefore = 0;
    std::uint64_t areaAfter = 0;
    std::thread person([&] {
        // Idle first: the window's first frames (mapped, exposed, focused) have been painted.
        ASSERT_TRUE(testsupport::PollUntil([&] { return dialog->UI_GetPaintCount() >= 1; }));
        for (std::uint64_t seen = 0; seen != dialog->UI_GetPaintCount();) {
            seen = dialog->UI_GetPaintCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        const std::uint64_t paints = dialog->UI_GetPaintCount();
        areaBefore = dialog->UI_GetPaintedArea();
        const moxcore::geom::PointF over = Centre("CancelButton");
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = Window();
        motion.motion.x = static_cast<int>(over.x);
        motion.motion.y = static_cast<int>(over.y);
        SDL_PushEvent(&motion);
        backend->GetTaskQueue()->Post([] {});  // wakes the loop's wait, as in the test above
        EXPECT_TRUE(testsupport::PollUntil([&] { return dialog->UI_GetPaintCount() > paints; }));
        areaAfter = dialog->UI_GetPaintedArea();
        backend->GetTaskQueue()->Post([this] { dialog->DefaultCloseCancel(); });
    });
    Watchdog watchdog(10000);
    dialog->RunModal();
    person.join();
    ASSERT_EQ(dialog->UI_GetHover(), Button("CancelButton"));
    const double painted = static_cast<double>(areaAfter - areaBefore);
    EXPECT_GE(painted, cancelArea);
    EXPECT_LE(painted, 2 * cancelArea) << "more than the button was painted";
    EXPECT_LT(painted, 0.1 * window.width * window.height);
}

TEST_F(WindowBackendTest, ClosingTheWindowCancelsTheDialog) {
    const std::int32_t response = Run([&](UI_Dialog&, std::int32_t frame) {
        if (frame == 1) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = Window();
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&event);
        }
    });
    EXPECT_EQ(response, OS_Dialog::kResponseCancel);
}

TEST_F(WindowBackendTest, TheHostsSignalsAndScreenSaverStayItsOwnWhileADialogRuns) {
    bool screenSaverEnabled = false;
    struct sigaction term {};
    struct sigaction interrupt {};
    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t frame) {
        if (frame == 1) {
            screenSaverEnabled = SDL_IsScreenSaverEnabled() == SDL_TRUE;
            sigaction(SIGTERM, nullptr, &term);
            sigaction(SIGINT, nullptr, &interrupt);
            running.DefaultCloseOk();
        }
    });
    EXPECT_EQ(response, OS_Dialog::kResponseOk);
    EXPECT_TRUE(screenSaverEnabled);
    EXPECT_EQ(term.sa_handler, SIG_DFL);
    EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
}

#if defined(RENDER_TEST_HAVE_X11)
int hostErrors = 0;
int HostErrorHandler(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

TEST_F(WindowBackendTest, TheHostsXlibErrorHandlerGetsItsErrorsAndIsPutBack) {
    scope.reset();
    dialog.reset();
    backend.reset();
    const XErrorHandler before = XSetErrorHandler(&HostErrorHandler);
    hostErrors = 0;
    {
        std::string reason;
        const auto another = moxui::backend::CreateWindowBackend(&reason);
        ASSERT_TRUE(another) << reason;
        // An error of the host's own, on a connection of its own, still reaches its handler.
        Display* connection = XOpenDisplay(nullptr);
        ASSERT_NE(connection, nullptr);
        XWindowAttributes attributes;
        XGetWindowAttributes(connection, 0x3fffff, &attributes);
        XSync(connection, False);
        XCloseDisplay(connection);
        EXPECT_EQ(hostErrors, 1);
    }
    // Gone with the backend: the host's handler is the one installed again.
    EXPECT_EQ(XSetErrorHandler(before), &HostErrorHandler);
}
#endif

// A host application's loop (GLib's default main context, or a hook of its own) goes on while
// a modal dialog runs: its timers fire and its descriptors are watched.
class CountingHostLoop : public moxui::backend::HostLoop {
public:
    explicit CountingHostLoop(int fd) : fd(fd) {}
    void Prepare(std::vector<pollfd>& fds, int& timeoutMs) override {
        fds.push_back(pollfd{fd, POLLIN, 0});
        timeoutMs = timeoutMs < 0 ? 10 : std::min(timeoutMs, 10);
    }
    void Dispatch(const pollfd* fds, std::size_t count) override {
        ++dispatched;
        if (count == 1 && (fds[0].revents & POLLIN) != 0) {
            ++readable;
        }
    }
    int fd;
    int dispatched = 0;
    int readable = 0;
};

TEST_F(WindowBackendTest, TheHostsLoopRunsWhileADialogRunsModally) {
    int ticks = 0;
    const guint timer = g_timeout_add(
        5,
        [](gpointer data) -> gboolean {
            ++*static_cast<int*>(data);
            return G_SOURCE_CONTINUE;
        },
        &ticks);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    CountingHostLoop hook(pipeFds[0]);
    moxui::backend::HostLoop* previous = moxui::backend::HostLoop::SetCurrent(&hook);
    // Closed once both have run a few times; the watchdog cancels it when they never do.
    bool enough = false;
    const std::int32_t response = Run([&](UI_Dialog& running, std::int32_t) {
        enough = ticks >= 10 && hook.readable >= 3;
        if (enough) {
            running.DefaultCloseOk();
        }
    });
    moxui::backend::HostLoop::SetCurrent(previous);
    g_source_remove(timer);
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(response, OS_Dialog::kResponseOk);
    EXPECT_TRUE(enough) << ticks << " GLib ticks, " << hook.readable << " readable dispatches";
}

}  // namespace
}  // namespace render_test

#endif
