/*
 * Shows one project's tree in a track view and keeps layout, painting and outside observers in
 * step with the work its root does in the background. DoBuildHierarchy makes the root and hooks
 * the relay to it; until then the calls that need a root do nothing or give empty answers. The
 * root's messages come through the relay to HearRoot, which acts on them first and only then tells
 * the view's own listeners and observers. FollowWork compares what is painted with what the root
 * reports, and runs one chain of timers that shows, animates and ends the busy row.
 */
#include "tesselui/TesselTrackView.h"

#include <chrono>
#include <cmath>
#include <string>

#include "browser/FailurePresentation.h"
#include "browser/ItemNode.h"
#include "browser/SourceFilter.h"
#include "browser/SourceRootNode.h"
#include "browser/SourceTreeMessage.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/TextStyle.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/selection/Manager.h"
#include "vell/trackview/TrackView.h"

namespace tesselui {

namespace {

// Null both when no root has been built and when the root is of another type, so callers need only
// the one test.
const SourceRootNode* RootOf(const vell::hierarchyview::HierarchyEntryBase::Ptr& entry) {
    return dynamic_cast<const SourceRootNode*>(entry.get());
}

}  // namespace

// Listens to the view's current root for the view, and passes what it heard on to the view's
// own listeners. A member, not a base, so the view's bases stay those of the framework.
class TesselTrackView::RootRelay : public SourceTreeListener {
public:
    explicit RootRelay(TesselTrackView& view) : view(view) {}
    void ListenToMessage(const SourceTreeMessage& message) override { view.HearRoot(message); }

    SourceTreeNotifier notifier;  // the view's own listeners

private:
    // The view owns the relay, so this reference holds for as long as the relay exists.
    TesselTrackView& view;
};

TesselTrackView::TesselTrackView(ServerList& servers, vell::trackview::TrackView* trackView,
                                 vell::selection::Manager& fileSelectionManager, bool singleSelect)
    : UIShellTrackViewBase(trackView, true, true),
      servers(servers),
      fileSelectionManager(&fileSelectionManager),
      link(UiLink<TesselTrackView>::Make(this)),
      relay(std::make_unique<RootRelay>(*this)) {
    SetIsSingleSelect(singleSelect);
}

// The link is cut first: a timer callback holds its own share of the link and may still run later,
// when it finds null instead of this view.
TesselTrackView::~TesselTrackView() {
    link->Cut();
    if (busyTimer != 0 && timers) {
        timers->CancelTimer(busyTimer);
    }
    // The root may outlive this view's part of the object while the base lets it go; it must
    // not call back into it then: the relay leaves the root's listeners as it goes.
    relay.reset();
}

void TesselTrackView::OpenProject(const moxcore::filesupport::File& file) {
    auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get());
    if (root == nullptr) {
        return;
    }
    // A project shown already would otherwise stay open on its server with no way to close
    // it, and its entries would mix with the new project's. On a fresh root this does nothing.
    root->RemoveAllChildren();
    // Must come before OpenProject, which puts the new file into the same root object; the root
    // itself is never replaced here.
    root->CloseProject();
    root->OpenProject(file);
}

void TesselTrackView::FollowFileSelection() {
    if (auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get())) {
        root->FollowFileSelection();
    }
}

void TesselTrackView::SetDoubleClickHandler(std::unique_ptr<DoubleClickCallback>& handler) {
    // Two unique_ptrs holding one object would make the move below delete the callback and then
    // keep a pointer to it. Two empty pointers also end here, with nothing to do.
    if (handler.get() == doubleClickHandler.get()) {
        // The caller handed back the installed callback: the view keeps its one owner.
        (void)handler.release();
        return;
    }
    doubleClickHandler = std::move(handler);
}

bool TesselTrackView::GetSourceData(moxcore::filesupport::File& projectFile,
                                    SourceSelection& selection) {
    // The checks run from the selection to the root to the project file, so an empty selection or
    // an absent root returns before either output is written.
    const std::vector<vell::selection::Node*> selected =
        GetSelectionManager()->SelectedSelectables();
    if (selected.empty()) {
        return false;
    }
    auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get());
    if (root == nullptr || !root->GetProjectFile(projectFile)) {
        return false;
    }
    bool appended = false;
    for (vell::selection::Node* node : selected) {
        // Selected containers fail this cast and are passed over: with a container and two sources
        // selected, two pairs are appended and the result is true; with the container alone,
        // nothing is appended and the result is false.
        if (auto* item = dynamic_cast<ItemNode*>(node)) {
            std::u16string name;
            item->GetNodeText(0, name);
            selection.emplace_back(item->GetGuid(), std::move(name));
            appended = true;
        }
    }
    return appended;
}

bool TesselTrackView::IsSourceNode(const vell::hierarchyview::HierarchyEntryBase* entry) const {
    return dynamic_cast<const ItemNode*>(entry) != nullptr;
}

void TesselTrackView::SetSearchText(const std::u16string& text) {
    if (auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get())) {
        root->GetFilter().SetText(text);
    }
}

std::u16string TesselTrackView::GetSearchText() const {
    const SourceRootNode* root = RootOf(GetRootEntry());
    return root != nullptr ? root->GetFilter().GetText() : std::u16string();
}

bool TesselTrackView::IsSearching() const {
    const SourceRootNode* root = RootOf(GetRootEntry());
    return root != nullptr && root->GetFilter().IsSearching();
}

std::size_t TesselTrackView::GetSearchSourcesFound() const {
    const SourceRootNode* root = RootOf(GetRootEntry());
    return root != nullptr ? root->GetFilter().GetSourcesFound() : 0;
}

bool TesselTrackView::HasSearchFailed() const {
    const SourceRootNode* root = RootOf(GetRootEntry());
    return root != nullptr && root->GetFilter().HasFailed();
}

bool TesselTrackView::IsSearchMatch(const vell::hierarchyview::HierarchyEntryBase* entry) const {
    const auto* node = dynamic_cast<const ViewNodeBase*>(entry);
    return node != nullptr && node->IsSearchMatch();
}

void TesselTrackView::SetSearchObserver(std::function<void()> onChange) {
    searchObserver = std::move(onChange);
}

void TesselTrackView::SetProjectChangeObserver(std::function<void()> onChange) {
    projectChangeObserver = std::move(onChange);
}

SourceTreeNotifier& TesselTrackView::GetSourceTreeNotifier() {
    return relay->notifier;
}

// Runs the view's own reaction, then the listeners, then the one observer that fits the message's
// kind. Work and failure messages have no observer and reach listeners only.
void TesselTrackView::HearRoot(const SourceTreeMessage& message) {
    using Kind = SourceTreeMessage::Kind;
    switch (message.kind) {
        case Kind::kWork:
            FollowWork();
            break;
        case Kind::kSearch:
            // Results of background work arrive between events: lay out at once so that the
            // rows and the content size are current when the loop next paints.
            DoUpdateLayout();
            if (vell::trackview::TrackView* track = GetTrackView()) {
                track->Invalidate();
            }
            break;
        case Kind::kFailure:
            // A failure message must carry its failure, since the pointer is followed without a
            // test.
            PresentSourceTreeFailure(*message.failure);
            break;
        case Kind::kProjectChange:
            break;
    }
    relay->notifier.BroadcastMessage(message);
    // A host's observer may replace itself while it runs.
    if (message.kind == Kind::kSearch && searchObserver) {
        // The call goes through a copy because assigning to searchObserver from inside the
        // callback would destroy the function object that is still running.
        const std::function<void()> observer = searchObserver;
        observer();
    } else if (message.kind == Kind::kProjectChange && projectChangeObserver) {
        const std::function<void()> observer = projectChangeObserver;
        observer();
    }
}

bool TesselTrackView::IsSelectedByAll(const vell::hierarchyview::HierarchyEntryBase& entry) const {
    return IsSourceNode(&entry);
}

bool TesselTrackView::DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                                    const moxcore::geom::PointF& point) {
    if (UIShellTrackViewBase::DoDoubleClick(modifiers, point)) {
        return true;
    }
    const vell::hierarchyview::HierarchyGeometry& geometry = GetGeometry();
    const auto hit = geometry.FindEntry(point);
    // No row lies under the point, so there is no entry to look at; the iterator must not be
    // followed.
    if (hit == geometry.end()) {
        return false;
    }
    if (IsSourceNode(*hit) && doubleClickHandler) {
        (*doubleClickHandler)();
        return true;
    }
    return false;
}

namespace {

// How long an open runs before the busy row shows, and how often the row is repainted then.
constexpr std::chrono::milliseconds kBusyRowDelay{150};
constexpr std::chrono::milliseconds kBusyRowRepaint{100};
constexpr const char* kOpeningItemsKey =
    "$$$/tesselui/ImportDlog/OpeningItems=Opening the project… @0 items read";

}  // namespace

// Only the flag changes here; FollowWork decides what follows. Turning it on still waits out the
// delay before the row shows, and turning it off leaves the row up while the root itself is still
// opening.
void TesselTrackView::ShowOpening(bool opening) {
    openingShown = opening;
    FollowWork();
}

bool TesselTrackView::IsBusy(std::size_t& itemsRead) const {
    const SourceRootNode* root = RootOf(GetRootEntry());
    // Asked before openingShown is looked at, so the count is filled in even when the dialog's
    // flag alone would settle the answer. Without a root, `itemsRead` keeps the caller's value,
    // which is why callers start it at 0.
    const bool rootOpening = root != nullptr && root->IsOpening(itemsRead);
    return rootOpening || openingShown;
}

// Called on each work message and by ShowOpening, and may be called any number of times: it
// repaints for a changed pane message, ends the busy row when nothing is opening, and otherwise
// makes sure that one timer is on its way.
void TesselTrackView::FollowWork() {
    DoUpdateLayout();
    // Compared with the last text so that a run of work messages which leave the pane message
    // alone causes no repaint from here.
    if (const std::u16string message = GetPaneMessage(); message != paintedMessage) {
        paintedMessage = message;
        if (vell::trackview::TrackView* track = GetTrackView()) {
            track->Invalidate();
        }
    }
    std::size_t itemsRead = 0;
    if (!IsBusy(itemsRead)) {
        StopBusyRow();
        return;
    }
    // A wait already running is not started afresh: with an open begun at 0 ms and further
    // messages at 50 and 120 ms, the row still shows at about 150 ms.
    if (busyTimer != 0 || busyRowShown) {
        return;
    }
    auto* backend = moxui::backend::DisplayBackend::GetCurrent();
    if (backend == nullptr) {
        return;
    }
    // Kept because a timer's id means something only to the queue that gave it; StopBusyRow and
    // the destructor cancel on this same queue.
    timers = backend->GetTaskQueue();
    busyTimer = timers->AddTimer(kBusyRowDelay, [link = link] {
        if (TesselTrackView* view = link->Get()) {
            // This timer is spent, so its id is cleared before anything else can try to cancel it
            // or take it for one still pending.
            view->busyTimer = 0;
            view->ShowBusyRow();
        }
    });
}

void TesselTrackView::ShowBusyRow() {
    busyRowShown = true;
    RepaintBusyRow();
}

// One step of the animation: advances the frame, asks for a repaint and sets the timer for the
// next step. The chain ends by itself at the first step that finds nothing busy.
void TesselTrackView::RepaintBusyRow() {
    std::size_t itemsRead = 0;
    if (!IsBusy(itemsRead) || !timers) {
        StopBusyRow();
        return;
    }
    ++busyFrame;
    if (vell::trackview::TrackView* track = GetTrackView()) {
        track->Invalidate();
    }
    busyTimer = timers->AddTimer(kBusyRowRepaint, [link = link] {
        if (TesselTrackView* view = link->Get()) {
            view->busyTimer = 0;
            view->RepaintBusyRow();
        }
    });
}

// Harmless when nothing is running. A repaint is asked for only if the row was showing, so an open
// that ends within the delay leaves no trace on screen.
void TesselTrackView::StopBusyRow() {
    if (busyTimer != 0 && timers) {
        timers->CancelTimer(busyTimer);
    }
    busyTimer = 0;
    if (busyRowShown) {
        busyRowShown = false;
        if (vell::trackview::TrackView* track = GetTrackView()) {
            track->Invalidate();
        }
    }
}

void TesselTrackView::DoDraw(moxui::render::Canvas& canvas, bool viewHasFocus) const {
    UIShellTrackViewBase::DoDraw(canvas, viewHasFocus);
    // The row is painted over the finished tree, so it covers whatever lies at the top of the view
    // port. It also takes precedence over the pane message, which needs a tree without rows.
    if (busyRowShown) {
        PaintBusyRow(canvas);
    } else if (const std::u16string message = GetPaneMessage();
               !message.empty() && GetGeometry().RowCount() == 0) {
        PaintPaneMessage(canvas, message);
    }
}

void TesselTrackView::PaintPaneMessage(moxui::render::Canvas& canvas,
                                       const std::u16string& message) const {
    const moxcore::geom::RectF view = GetViewPort();
    constexpr float kMargin = 12.0f;
    const float width = std::max(0.0f, view.width - 2 * kMargin);
    moxui::render::TextStyle style;
    style.multiLine = true;
    style.horizontal = moxui::render::HorizontalAlignment::kCenter;
    style.vertical = moxui::render::VerticalAlignment::kTop;
    style.color = canvas.GetPalette().dimText;
    const float height = canvas.MeasureText(message, style, width).y;
    // A third of the spare height goes above the text, but never less than the margin: in a view
    // 300 high a text of 60 starts 80 down, while in one 80 high the third is only 6 and the
    // margin of 12 is used.
    const float top = view.top + std::max(kMargin, std::floor((view.height - height) / 3));
    canvas.DrawText(message, {view.left + kMargin, top, width, view.height - top + view.top},
                    style);
}

std::u16string TesselTrackView::GetPaneMessage() const {
    const SourceRootNode* root = RootOf(GetRootEntry());
    return root != nullptr ? root->GetPaneMessage() : std::u16string();
}

void TesselTrackView::PaintBusyRow(moxui::render::Canvas& canvas) const {
    std::size_t itemsRead = 0;
    // The work can end before the next timer step clears busyRowShown; a paint in between draws no
    // row.
    if (!IsBusy(itemsRead)) {
        return;
    }
    const moxcore::geom::RectF view = GetViewPort();
    const float height = GetGeometry().GetRowHeight();
    const moxcore::geom::RectF row{view.left, view.top, view.width, height};
    canvas.FillRect(row, canvas.GetPalette().busyRow);
    const moxcore::config::Localizer& localizer = moxcore::config::Localizer::Get();
    std::u16string text =
        localizer.GetString("$$$/tesselui/ImportDlog/Opening=Opening the project…");
    const float indicatorWidth = 40.0f;
    if (itemsRead > 0) {
        text = moxcore::utility::ReplaceInString(
            localizer.GetString(kOpeningItemsKey),
            moxcore::utility::UTF8to16(std::to_string(itemsRead)));
    } else {
        // No count from the server yet: a block that runs along a track, one step a frame.
        const moxcore::geom::RectF track{row.left + 6.0f, row.top + height / 2 - 2.0f,
                                         indicatorWidth, 4.0f};
        canvas.FillRect(track, canvas.GetPalette().busyTrack);
        // Eight positions spread over the 30 units the block can travel: frame 0 puts it at 0,
        // frame 7 at 30, where its 10 units end flush with the track's 40, and frame 8 starts
        // again at 0.
        const float step = static_cast<float>(busyFrame % 8) * (indicatorWidth - 10.0f) / 7.0f;
        canvas.FillRect({track.left + step, track.top, 10.0f, track.height},
                        canvas.GetPalette().busyBlock);
    }
    moxui::render::TextStyle style;
    style.color = canvas.GetPalette().dimText;
    // The text moves right by the indicator's width only while the indicator is drawn: it starts
    // 52 from the row's left edge without a count and 12 with one.
    const float textLeft = row.left + 12.0f + (itemsRead > 0 ? 0.0f : indicatorWidth);
    canvas.DrawText(text, {textLeft, row.top, row.width - (textLeft - row.left) - 6.0f, height},
                    style);
}

// Asks the root alone; a busy row held up by ShowOpening does not count as loading.
bool TesselTrackView::IsLoading() const {
    const auto* root = dynamic_cast<const SourceRootNode*>(GetRootEntry().get());
    return root != nullptr && root->IsLoading();
}

void TesselTrackView::AbandonPendingWork() {
    if (auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get())) {
        root->AbandonPendingWork();
    }
}

void TesselTrackView::DoBuildHierarchy() {
    const vell::hierarchyview::ENodeState expanded = vell::hierarchyview::kNodeExpanded;
    const boost::intrusive_ptr<SourceRootNode> root(new SourceRootNode(
        servers, expanded, nullptr, GetSelJunction(), this, GetTrackView(), fileSelectionManager));
    fileSelectionManager->GetSelectionChangeNotifier().AddListener(root.get());
    // A root let go that lives on elsewhere tells this view nothing more.
    if (auto* previous = dynamic_cast<SourceRootNode*>(GetRootEntry().get())) {
        previous->GetNotifier().RemoveListener(relay.get());
    }
    root->GetNotifier().AddListener(relay.get());
    SetRootEntry(root);
}

}  // namespace tesselui
