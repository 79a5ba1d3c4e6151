#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "moxcore/filesupport/File.h"
#include "moxcore/geom/Rect.h"
#include "moxcore/utility/Flags.h"
#include "tesselui/DoubleClickCallback.h"
#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"
#include "vell/sharedui/UIShellTrackViewBase.h"

namespace vell::hierarchyview {
class HierarchyEntryBase;
}
namespace vell::selection {
class Manager;
}
namespace vell::trackview {
class TrackView;
}

namespace moxui::backend {
class TaskQueue;
}
namespace vell::messaging {
template <typename Msg>
class Broadcaster;
}

namespace tesselui {

template <class T>
class UiLink;
struct SourceTreeMessage;

/// The tree of one project's containers and sources, as an overlay of a track view.
///
/// Use: construct, hand the view to the track view (InstallOverlay, which takes ownership), then
/// BuildHierarchy. From then on the tree follows the selection of the file browser whose manager
/// was given: selecting a project file there shows that project. OpenProject shows a given file
/// instead.
///
/// A double-click on a source row calls the installed DoubleClickCallback (owned by the view).
/// GetSourceData reads the selected sources back; IsSourceNode tells a source entry from any
/// other. Both may be called in any state, also before BuildHierarchy.
class TESSELUI_API TesselTrackView : public vell::sharedui::UIShellTrackViewBase {
public:
    /// `servers` is copied and handed to every root the view makes. `fileSelectionManager` is the
    /// file browser's selection manager (not owned; it must outlive the view). `singleSelect`
    /// true lets only one entry be selected at a time.
    TesselTrackView(ServerList& servers, vell::trackview::TrackView* trackView,
                    vell::selection::Manager& fileSelectionManager, bool singleSelect);
    ~TesselTrackView() override;

    /// Shows `file`: the project shown before, if any, is closed and its entries dropped, then
    /// the file is opened into the root (a link error shows its alert and leaves the tree
    /// empty). Does nothing before BuildHierarchy.
    void OpenProject(const moxcore::filesupport::File& file);
    /// Shows the project file selected in the file browser now, as a change of that selection
    /// would (in the background, like every open): for a browser whose selection was made
    /// before the tree listened. Nothing when no file is selected there or before
    /// BuildHierarchy.
    void FollowFileSelection();

    /// Takes the callback out of `handler`, which is left empty, and installs it; the callback
    /// installed before is deleted unless it is the same object. An empty `handler` removes
    /// (and deletes) the installed one.
    void SetDoubleClickHandler(std::unique_ptr<DoubleClickCallback>& handler);

    /// Appends (id, name) of every selected source, in the selection's order, to `selection`,
    /// after what it already holds. False when nothing is selected or there is no root (both
    /// outputs untouched), when the shown project's file does not exist (`projectFile` set to
    /// it), or when no selected entry is a source.
    bool GetSourceData(moxcore::filesupport::File& projectFile, SourceSelection& selection);

    /// True while an open or an expansion for this tree runs in the background: the entries
    /// shown are not yet all there will be.
    bool IsLoading() const;
    /// What the pane says in place of rows: the chosen project's file name and why it could not
    /// be opened, or that the project has no sources; empty otherwise. Painted in the middle of
    /// the pane while it holds no rows.
    std::u16string GetPaneMessage() const;
    /// Drops the pending open and expansions: their results are never shown, and a project that
    /// opens after this is closed at once. The dialog calls it when it closes.
    void AbandonPendingWork();

    /// True for a source entry; false for a container, the root, any other entry and null.
    bool IsSourceNode(const vell::hierarchyview::HierarchyEntryBase* entry) const;

    /// The search. While `text` is not empty the tree shows only the entries whose name
    /// contains it, letter case and accents not counting, with their containers shown expanded,
    /// from the whole project (containers never expanded included); the search runs in the
    /// background and its results come in as they are found, the matched part of each name
    /// marked. Clearing the text puts the tree back as it was, expansion and selection. The
    /// selection is kept across searches by the items' identity. Does nothing before
    /// BuildHierarchy.
    void SetSearchText(const std::u16string& text);
    /// The search text; empty when the tree is not filtered.
    std::u16string GetSearchText() const;
    /// True while results of the search are still to come.
    bool IsSearching() const;
    /// The sources the search found so far (containers not counted); 0 without a search.
    std::size_t GetSearchSourcesFound() const;
    /// True when the search ended on a link-service failure; what it found stays shown.
    bool HasSearchFailed() const;
    /// True for an entry the search found (false for the containers shown only on the way).
    bool IsSearchMatch(const vell::hierarchyview::HierarchyEntryBase* entry) const;
    /// Called (on the UI thread) whenever the search's progress or count may have changed.
    void SetSearchObserver(std::function<void()> onChange);
    /// Called (on the UI thread) when the file browser's selection changes the project shown,
    /// before the tree lets the old one go; a dialog clears its search text on it.
    void SetProjectChangeObserver(std::function<void()> onChange);
    /// What the tree tells as it changes (work, search, another project, a failure), for the
    /// library's own dialogs: each message is passed on after the view has acted on it.
    vell::messaging::Broadcaster<const SourceTreeMessage&>& GetSourceTreeNotifier();

    /// Ctrl+A selects the shown sources, never a container.
    bool IsSelectedByAll(const vell::hierarchyview::HierarchyEntryBase& entry) const override;

    /// The base gets the double-click first; otherwise a double-click on a source row calls the
    /// installed handler and is handled. False on a container, the root, empty space, or a
    /// source with no handler installed.
    bool DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                       const moxcore::geom::PointF& point) override;

    /// Paints the tree; while a project has been opening for more than 150 ms, a busy row
    /// above it with the items read so far (or a moving indicator until the server reports
    /// any), repainted ten times a second.
    void DoDraw(moxui::render::Canvas& canvas, bool viewHasFocus) const override;
    /// True while the busy row shows.
    bool ShowsBusyRow() const { return busyRowShown; }
    /// Shows the busy row, as for the project opening, while `opening` holds: for a dialog that
    /// opens the shown project once more before it closes.
    void ShowOpening(bool opening);

protected:
    /// Makes a new root without a project, registered with the file browser's selection
    /// changes; the previous root is released (closing its project when that was the last
    /// reference).
    void DoBuildHierarchy() override;

private:
    ServerList servers;
    vell::selection::Manager* fileSelectionManager;  ///< the file browser's; not owned
    std::unique_ptr<DoubleClickCallback> doubleClickHandler;

    // The root's messages: the view lays out, repaints, or presents a failure, then passes
    // the message on.
    class RootRelay;
    void HearRoot(const SourceTreeMessage& message);

    // The busy row: started by the root's work changes, driven by timers of the modal loop.
    void FollowWork();
    void ShowBusyRow();
    void StopBusyRow();
    void RepaintBusyRow();
    void PaintBusyRow(moxui::render::Canvas& canvas) const;
    void PaintPaneMessage(moxui::render::Canvas& canvas, const std::u16string& message) const;
    // True while the busy row is wanted; `itemsRead` what the root's open has read so far.
    bool IsBusy(std::size_t& itemsRead) const;

    std::shared_ptr<moxui::backend::TaskQueue> timers;  // the loop the busy row's timers run on
    std::uint64_t busyTimer = 0;                        // 0 when none is set
    bool busyRowShown = false;
    bool openingShown = false;  // ShowOpening
    std::uint32_t busyFrame = 0;
    std::u16string paintedMessage;  // the pane message as last painted or asked to be
    std::shared_ptr<UiLink<TesselTrackView>> link;
    std::unique_ptr<RootRelay> relay;  // listens to the current root
    std::function<void()> searchObserver;
    std::function<void()> projectChangeObserver;
};

}  // namespace tesselui
