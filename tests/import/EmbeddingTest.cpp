// What a host that embeds the library relies on, through the headless backend: its own window
// as the dialogs' parent (or none), one dialog at a time, a backend made for the call when the
// host has none, and the non-blocking forms with their completion on the host's loop.
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <optional>
#include <stdexcept>

#include "InteractiveFixture.h"
#include "moxcore/proplist/Rect32.h"
#include "moxcore/utility/Guid.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/HeadlessBackend.h"
#include "support/ScopedEnvironmentVariable.h"
#include "tesselui/DialogOperation.h"
#include "tesselui/HostWindow.h"
#include "tesselui/InteractiveImport.h"
#include "tesselui/RunLoop.h"
#include "tesselui/SelectSources.h"

namespace tesselui::testing {
namespace {

using moxcore::geom::Rect32;
using moxcore::utility::Guid;

const Guid kOpeningShot("a1000000-0000-4000-8000-000000000004");

void PickOpeningShotAndOk(DialogPerson& person) {
    person.PickProject(u"Trailer.kinemoproj");
    person.tree.Click({u"Opening Shot"});
    person.Ok();
}

// Runs GLib's default main context until `done` or a bound of iterations that no healthy
// completion needs; the host's loop, as far as the tests go.
template <typename Done>
bool IterateUntil(Done done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    return done();
}

class EmbeddingTest : public InteractiveTest {
protected:
    boost::intrusive_ptr<HostWindow> x11Host = HostWindow::FromX11Window(0x2a00007);

    // Where the import dialog opens over `parent` with no saved rectangle, and whether it is
    // to be centred over its owner.
    struct Placement {
        Rect32 rect;
        bool centredOverOwner = false;
    };
    Placement PlacementOf(moxui::ui::UI_Node* parent) {
        Placement placement;
        WhenShown([&](DialogPerson& person) {
            placement.rect = person.dialog.UI_GetGlobalStructureRect();
            placement.centredOverOwner = person.dialog.UI_IsCentredOverOwner();
            person.Cancel();
        });
        EXPECT_FALSE(Import(parent, nullptr));
        return placement;
    }
    bool Import(moxui::ui::UI_Node* parent, moxcore::proplist::PropList* withSettings) {
        tessel::Server server;
        tessel::Project project;
        SourceSelection selection;
        const bool confirmed =
            ImportTesselSource(servers, parent, withSettings, server, project, selection);
        if (project.IsLinked()) {
            server.CloseProject(project);
        }
        return confirmed;
    }
};

TEST_F(EmbeddingTest, HostWindowsNameTheirNativeWindowAndRefuseNone) {
    EXPECT_EQ(x11Host->GetSystem(), moxui::ui::OS_ForeignWindow::System::kX11);
    EXPECT_EQ(x11Host->GetX11Window(), 0x2a00007u);
    const auto wayland = HostWindow::FromWaylandHandle("abc-123");
    EXPECT_EQ(wayland->GetSystem(), moxui::ui::OS_ForeignWindow::System::kWayland);
    EXPECT_EQ(wayland->GetWaylandHandle(), "abc-123");
    EXPECT_EQ(wayland->GetX11Window(), 0u);
    EXPECT_THROW(HostWindow::FromX11Window(0), std::invalid_argument);
    EXPECT_THROW(HostWindow::FromWaylandHandle(""), std::invalid_argument);
    // It draws as the display the dialogs run on.
    EXPECT_EQ(x11Host->UI_GetDrawSupplier(), backend.GetDrawSupplier());
}

TEST_F(EmbeddingTest, WhereTheDialogOpensFollowsItsParent) {
    const Rect32 screen = backend.GetScreens().front();
    // Under a window of the toolkit's own (tessel-host's) it stays where its layout puts it.
    const Placement underToolkitWindow = PlacementOf(hostWindow.get());
    EXPECT_FALSE(underToolkitWindow.centredOverOwner);
    EXPECT_LT(underToolkitWindow.rect.left, screen.width / 4);

    struct Case {
        const char* name;
        moxui::ui::UI_Node* parent;
        bool centredOverOwner;
    };
    for (const Case& c :
         {Case{"no parent", nullptr, false}, Case{"host window", x11Host.get(), true}}) {
        SCOPED_TRACE(c.name);
        const Placement placement = PlacementOf(c.parent);
        EXPECT_EQ(placement.centredOverOwner, c.centredOverOwner);
        // Centred on the main screen until (and unless) a backend knows where the owner is.
        EXPECT_NEAR(placement.rect.left + placement.rect.width / 2, screen.width / 2, 1);
        EXPECT_NEAR(placement.rect.top + placement.rect.height / 2, screen.height / 2, 1);
        EXPECT_EQ(placement.rect.width, underToolkitWindow.rect.width);
        EXPECT_EQ(placement.rect.height, underToolkitWindow.rect.height);
    }
}

TEST_F(EmbeddingTest, ASavedRectangleStillWinsOverTheHostWindow) {
    const Rect32 saved{140, 90, 900, 640};
    moxcore::proplist::WriteRect32(TesselImportDialog::kGeometryKey, saved, settings);
    Placement placement;
    WhenShown([&](DialogPerson& person) {
        placement.rect = person.dialog.UI_GetGlobalStructureRect();
        placement.centredOverOwner = person.dialog.UI_IsCentredOverOwner();
        person.Cancel();
    });
    EXPECT_FALSE(Import(x11Host.get(), &settings));
    EXPECT_EQ(placement.rect, saved);
    EXPECT_FALSE(placement.centredOverOwner);
}

TEST_F(EmbeddingTest, ANullParentImportsAsAnyOther) {
    WhenShown(PickOpeningShotAndOk);
    tessel::Server server;
    tessel::Project project;
    SourceSelection selection;
    ASSERT_TRUE(ImportTesselSource(servers, nullptr, &settings, server, project, selection));
    EXPECT_EQ(selection, (SourceSelection{{kOpeningShot, u"Opening Shot"}}));
    server.CloseProject(project);

    WhenShown([](DialogPerson& person) {
        person.tree.Click({u"Opening Shot"});
        person.Ok();
    });
    SourceIdList ids;
    EXPECT_TRUE(SelectSourcesFromProject(servers.front().first, servers.front().second, nullptr,
                                         moxcore::filesupport::File(FilePath("Trailer.kinemoproj")),
                                         settings, ids));
    EXPECT_EQ(ids, SourceIdList{kOpeningShot});
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(EmbeddingTest, AnEntryPointCalledWhileADialogRunsOpensNoSecondDialog) {
    bool nestedImport = true;
    bool nestedSelect = true;
    bool nestedStartIsNull = false;
    int callbackCalls = 0;
    struct Counting : TesselImportFunc {
        int* calls;
        explicit Counting(int* calls) : calls(calls) {}
        void Import(tessel::Server&, moxcore::filesupport::File&, SourceSelection&) override {
            ++*calls;
        }
    } counting(&callbackCalls);
    WhenShown([&](DialogPerson& person) {
        // The host's loop runs under the dialog; its handlers may call in again.
        nestedImport = Import(x11Host.get(), &settings);
        SourceIdList ids;
        nestedSelect = SelectSourcesFromProject(
            servers.front().first, servers.front().second, x11Host.get(),
            moxcore::filesupport::File(FilePath("Trailer.kinemoproj")), settings, ids);
        EXPECT_TRUE(ids.empty());
        ImportTesselSource(servers, x11Host.get(), counting, &settings);
        nestedStartIsNull = StartImportTesselSource(servers, x11Host.get(), &settings,
                                                    [](ImportOutcome&) { FAIL(); }) == nullptr;
        PickOpeningShotAndOk(person);
    });
    EXPECT_TRUE(Import(x11Host.get(), &settings));
    EXPECT_FALSE(nestedImport);
    EXPECT_FALSE(nestedSelect);
    EXPECT_TRUE(nestedStartIsNull);
    EXPECT_EQ(callbackCalls, 0);
    EXPECT_EQ(DialogsShown(), 1);

    // Once it has closed, the next call opens its dialog again.
    WhenShown([](DialogPerson& person) { person.Cancel(); });
    EXPECT_FALSE(Import(x11Host.get(), &settings));
    EXPECT_EQ(DialogsShown(), 2);
}

TEST_F(EmbeddingTest, WithNoBackendCurrentTheCallMakesOneAndPutsNothingBack) {
    current.reset();
    ASSERT_EQ(moxui::backend::DisplayBackend::GetCurrent(), nullptr);
    // No display either: the backend made for the call is headless, and nobody answers it.
    testsupport::ScopedEnvironmentVariable display("DISPLAY", "");
    testsupport::ScopedEnvironmentVariable wayland("WAYLAND_DISPLAY", "");
    testsupport::ScopedEnvironmentVariable driver("SDL_VIDEODRIVER", "");
    EXPECT_FALSE(Import(x11Host.get(), &settings));
    EXPECT_EQ(DialogsShown(), 0);  // the fixture's backend was not the one used
    EXPECT_EQ(moxui::backend::DisplayBackend::GetCurrent(), nullptr);
    EXPECT_EQ(OpenProjects(), 0u);
    // The dialog did run: it saved its rectangle as it closed.
    EXPECT_NE(settings.Find(TesselImportDialog::kGeometryKey), nullptr);
    // A host's current backend wins again.
    current.emplace(backend);
    WhenShown([](DialogPerson& person) { person.Cancel(); });
    EXPECT_FALSE(Import(nullptr, &settings));
    EXPECT_EQ(DialogsShown(), 1);
}

TEST_F(EmbeddingTest, StartImportDeliversTheOutcomeFromTheLoopAfterItReturned) {
    WhenShown(PickOpeningShotAndOk);
    std::optional<ImportOutcome> delivered;
    auto operation =
        StartImportTesselSource(servers, x11Host.get(), &settings, [&](ImportOutcome& outcome) {
            delivered.emplace();
            delivered->confirmed = outcome.confirmed;
            delivered->server = outcome.server;
            delivered->project = outcome.project;
            delivered->selection = outcome.selection;
        });
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(DialogsShown(), 1);
    // Not from inside the Start call: from the loop.
    EXPECT_FALSE(delivered.has_value());
    EXPECT_TRUE(operation->IsRunning());
    ASSERT_TRUE(IterateUntil([&] { return delivered.has_value(); }));
    EXPECT_FALSE(operation->IsRunning());
    EXPECT_TRUE(delivered->confirmed);
    ASSERT_TRUE(delivered->project.IsLinked());
    EXPECT_EQ(delivered->project.GetFile(),
              moxcore::filesupport::File(FilePath("Trailer.kinemoproj")));
    EXPECT_EQ(delivered->selection, (SourceSelection{{kOpeningShot, u"Opening Shot"}}));
    EXPECT_EQ(OpenProjects(), 1u);  // the host's to close
    delivered->server.CloseProject(delivered->project);
    EXPECT_NE(settings.Find(TesselImportDialog::kGeometryKey), nullptr);
    // A new dialog may start once the completion ran.
    WhenShown([](DialogPerson& person) { person.Cancel(); });
    EXPECT_NE(StartImportTesselSource(servers, nullptr, nullptr, [](ImportOutcome&) {}), nullptr);
}

TEST_F(EmbeddingTest, StartImportCancelledGivesAnEmptyUnconfirmedOutcome) {
    WhenShown([](DialogPerson& person) {
        person.PickProject(u"Trailer.kinemoproj");
        person.tree.Click({u"Opening Shot"});
        person.Cancel();
    });
    std::optional<bool> confirmed;
    std::size_t chosen = 99;
    auto operation =
        StartImportTesselSource(servers, x11Host.get(), &settings, [&](ImportOutcome& outcome) {
            confirmed = outcome.confirmed;
            chosen = outcome.selection.size();
            EXPECT_FALSE(outcome.project.IsLinked());
        });
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(IterateUntil([&] { return confirmed.has_value(); }));
    EXPECT_FALSE(*confirmed);
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(EmbeddingTest, DestroyingTheOperationDropsTheCompletionAndClosesTheChoice) {
    WhenShown(PickOpeningShotAndOk);
    bool called = false;
    auto operation = StartImportTesselSource(servers, x11Host.get(), &settings,
                                             [&](ImportOutcome&) { called = true; });
    ASSERT_NE(operation, nullptr);
    // While it runs no other dialog opens.
    EXPECT_EQ(StartImportTesselSource(servers, nullptr, nullptr, [](ImportOutcome&) {}), nullptr);
    EXPECT_FALSE(Import(nullptr, nullptr));
    operation.reset();
    // The project the confirmed choice opened is not left open for nobody.
    EXPECT_EQ(OpenProjects(), 0u);
    IterateUntil([] { return false; });
    EXPECT_FALSE(called);
    // The slot is free again.
    WhenShown([](DialogPerson& person) { person.Cancel(); });
    EXPECT_FALSE(Import(nullptr, nullptr));
    EXPECT_EQ(DialogsShown(), 2);
}

TEST_F(EmbeddingTest, StartSelectGivesTheChosenIdsOrNone) {
    struct Case {
        const char* name;
        bool ok;
        SourceIdList expected;
    };
    for (const Case& c : {Case{"ok", true, {kOpeningShot}}, Case{"cancel", false, {}}}) {
        SCOPED_TRACE(c.name);
        WhenShown([&](DialogPerson& person) {
            person.tree.Click({u"Opening Shot"});
            if (c.ok) {
                person.Ok();
            } else {
                person.Cancel();
            }
        });
        std::optional<bool> confirmed;
        SourceIdList got;
        auto operation = StartSelectSourcesFromProject(
            servers.front().first, servers.front().second, x11Host.get(),
            moxcore::filesupport::File(FilePath("Trailer.kinemoproj")), settings,
            [&](bool ok, SourceIdList& sources) {
                confirmed = ok;
                got = sources;
            });
        ASSERT_NE(operation, nullptr);
        ASSERT_TRUE(IterateUntil([&] { return confirmed.has_value(); }));
        EXPECT_EQ(*confirmed, c.ok);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(OpenProjects(), 0u);
    }
}

TEST_F(EmbeddingTest, StartSelectOfAMissingProjectShowsTheAlertAndNoDialog) {
    bool called = false;
    auto operation =
        StartSelectSourcesFromProject(servers.front().first, servers.front().second, x11Host.get(),
                                      moxcore::filesupport::File(FilePath("Missing.kinemoproj")),
                                      settings, [&](bool, SourceIdList&) { called = true; });
    EXPECT_EQ(operation, nullptr);
    EXPECT_EQ(DialogsShown(), 0);
    EXPECT_EQ(AlertCount(), 1u);
    IterateUntil([] { return false; });
    EXPECT_FALSE(called);
}

// A host whose loop is not GLib's: under its hook the completion comes when the library's
// descriptor says so and the host dispatches.
class CountingHook : public RunLoopHook {
public:
    void Prepare(std::vector<pollfd>&, int&) override { ++prepared; }
    void Dispatch(const pollfd*, std::size_t) override { ++dispatched; }
    int prepared = 0;
    int dispatched = 0;
};

TEST_F(EmbeddingTest, UnderARunLoopHookTheCompletionComesThroughTheLibraryDescriptor) {
    CountingHook hook;
    RunLoopHook* before = SetRunLoopHook(&hook);
    EXPECT_EQ(before, nullptr);
    WhenShown([](DialogPerson& person) { person.Cancel(); });
    std::optional<bool> confirmed;
    auto operation =
        StartImportTesselSource(servers, x11Host.get(), &settings,
                                [&](ImportOutcome& outcome) { confirmed = outcome.confirmed; });
    ASSERT_NE(operation, nullptr);
    // GLib's default context does not deliver it: the host's loop is another.
    for (int i = 0; i < 20; ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    EXPECT_FALSE(confirmed.has_value());
    const int fd = GetLibraryEventDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(GetLibraryEventDescriptor(), fd);
    for (int i = 0; i < 50 && !confirmed; ++i) {
        pollfd watch{fd, POLLIN, 0};
        ASSERT_EQ(poll(&watch, 1, 5000), 1) << "the descriptor never became readable";
        DispatchLibraryEvents();
    }
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_FALSE(*confirmed);
    EXPECT_EQ(SetRunLoopHook(before), &hook);
}

}  // namespace
}  // namespace tesselui::testing
