#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/FileFacts.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/FolderListing.h"
#include "vell/sharedui/Place.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

class UIShellFileNode;

// A folder shown by the file browser. Its children are read from disk when it is first
// expanded: its subfolders, then the files that its file-type filter matches (every file
// without one), each group in FileNameOrder (natural, regardless of case and accents). A folder
// that cannot be read shows no children and reports nothing. The listing is kept, so when the
// filter changes, RefilterFiles applies it without reading the disk again and keeps every entry
// that stays.
//
// A folder of more than one batch of entries, with a display backend current, shows its first
// batch at once and the rest is read on the backend's workers, filling in batch by batch, each
// batch put in its place, so the final children are those a listing on this thread gives.
// Collapsing the folder while it is read abandons the reading and drops what came so far (the next
// expansion reads anew); so does destroying it.
//
// Sorted by Modified or Size, the folder sorts the times and sizes it has read: those of its
// shown entries that it has not read yet are read on the backend's workers (at once, without a
// backend), the entries keeping their order meanwhile, and sorted when they come back; the rows
// show the values read.
class UIShellFolderNode : public UIShellHierarchyEntryBase {
public:
    // A root folder shows its whole path; others show their name. `fileTypes` is the
    // browser's filter, shared with every folder below this one; null shows every file.
    UIShellFolderNode(const hierarchyview::ENodeState& state,
                      hierarchyview::HierarchyEntryBase* parent, UIShellSelectionJunction& junction,
                      hierarchyview::TreeControlBase* treeControl, trackview::TrackView* trackView,
                      moxcore::filesupport::Dir folder, bool isRoot,
                      std::shared_ptr<const FileTypeFilter> fileTypes);
    ~UIShellFolderNode() override;

    const moxcore::filesupport::Dir& GetFolder() const { return folder; }
    // A root shows by its place's label (its whole path while the label is empty), with the
    // icon of its kind; its tooltip gives its path.
    void SetPlace(std::u16string label, Place::Kind kind);
    bool IsRoot() const { return isRoot; }
    // When the folder was modified (its size stays unknown), read once, when first asked for,
    // unless its parent read it already (SetFacts).
    const FileFacts& GetFacts() const;
    void SetFacts(const FileFacts& known) { facts = known; }

    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    ImagePtr GetNodeImage() const override;
    std::u16string GetNodeTooltip() const override;
    void BuildChildList() override;
    void SetNodeState(const hierarchyview::ENodeState& state) override;
    bool CanExpand() const override;

    // Whether the folder is being read in the background.
    bool IsListing() const { return pendingListing != nullptr; }
    // Reads the folder here and now if it is still being read (or was never read): for callers
    // that look for a child at once, such as revealing a path.
    void FinishListing();
    // Worker thread, after each batch but the last: lets a test hold the reading there.
    void SetListingHook(FolderListing::BatchHook hook) { listingHook = std::move(hook); }
    // Worker thread, before the entries' times and sizes are read: lets a test hold it there.
    void SetFactsHook(std::function<void()> hook) { factsHook = std::move(hook); }
    // Whether the times and sizes of shown entries are being read for the sort.
    bool IsReadingFacts() const { return readingFacts; }

    // Applies the filter as it is now to the fetched listing.
    void RefilterFiles();
    UIShellFolderNode* FindChildFolder(const std::u16string& name) const;
    UIShellFileNode* FindChildFile(const std::u16string& name) const;
    // An entry known by its path in a folder that cannot be listed (one that may be entered but
    // not read, mode 711): added to the listing in its place, and shown if the filter lets it.
    // The entry's node, or null when it does not show.
    UIShellHierarchyEntryBase* AddKnownEntry(const moxcore::filesupport::Dir::Entry& entry);
    // A hidden entry named directly (a typed path, a file to select): shown from now on although
    // hidden entries are not, as file choosers do; a file still only when of the file types.
    void RevealHidden(const std::u16string& name);

private:
    void MakeChildren();
    // Puts the folders and the files, each in name order, in the browser's chosen order.
    void SortShown(std::vector<Ptr>& entries) const;
    // The folders and the files that show, in FileNameOrder, their keys made where missing.
    std::vector<const KeyedEntry*> ShownEntries();
    bool Shows(const moxcore::filesupport::Dir::Entry& entry) const;
    bool SortNeedsFacts() const;
    // Starts reading the facts of the shown entries not read yet, unless a reading runs (what it
    // misses is asked for when it is back).
    void ReadMissingFacts(const std::vector<const KeyedEntry*>& shown);
    void TakeFacts(std::vector<std::pair<std::u16string, FileFacts>>& read);
    // The facts read for `entry`'s name; null when not read yet.
    const FileFacts* LoadedFacts(const Ptr& entry) const;
    // The rows show the values the sort went by.
    void GiveLoadedFacts(const std::vector<Ptr>& entries) const;
    FolderListing::KeyWanted KeyWantedNow() const;
    void TakeBatch(FolderListing::Entries&& batch, bool last);
    void AbandonListing();

    moxcore::filesupport::Dir folder;
    bool isRoot;
    std::u16string placeLabel;
    Place::Kind placeKind = Place::Kind::kFolder;
    std::shared_ptr<const FileTypeFilter> fileTypes;        // shared with the browser; may be null
    FileNameOrder order{FileNameOrder::Collation::kPlain};  // of the last reading
    FolderListing::Entries listing;                         // in the directory's order
    std::shared_ptr<FolderListing> pendingListing;          // while read in the background
    FolderListing::BatchHook listingHook;
    std::vector<std::u16string> revealedHidden;  // a few names at most
    mutable std::optional<FileFacts> facts;
    // The entries' facts read for the sort, by name, since the folder was last read.
    std::unordered_map<std::u16string, FileFacts> loadedFacts;
    std::function<void()> factsHook;
    bool readingFacts = false;
    moxui::backend::BackgroundOwner factsOwner;
    moxui::backend::BackgroundAction factsReading;
};

}  // namespace vell::sharedui
