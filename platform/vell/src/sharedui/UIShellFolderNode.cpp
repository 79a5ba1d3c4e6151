#include "vell/sharedui/UIShellFolderNode.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <unordered_map>

#include "moxcore/utility/UnicodeString.h"
#include "vell/sharedui/ImageFolderIcon.h"
#include "vell/sharedui/PlaceIcon.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/trackview/TrackView.h"

namespace vell::sharedui {

UIShellFolderNode::UIShellFolderNode(const hierarchyview::ENodeState& state,
                                     hierarchyview::HierarchyEntryBase* parent,
                                     UIShellSelectionJunction& junction,
                                     hierarchyview::TreeControlBase* treeControl,
                                     trackview::TrackView* trackView,
                                     moxcore::filesupport::Dir folder, bool isRoot,
                                     std::shared_ptr<const FileTypeFilter> fileTypes)
    : UIShellHierarchyEntryBase(state, parent, junction, treeControl, trackView),
      folder(std::move(folder)),
      isRoot(isRoot),
      fileTypes(std::move(fileTypes)) {}

UIShellFolderNode::~UIShellFolderNode() {
    AbandonListing();
}

void UIShellFolderNode::SetPlace(std::u16string label, Place::Kind kind) {
    placeLabel = std::move(label);
    placeKind = kind;
}

const FileFacts& UIShellFolderNode::GetFacts() const {
    if (!facts) {
        facts = ReadFileFacts(folder.GetFSPath(), true);
    }
    return *facts;
}

void UIShellFolderNode::GetNodeText(const std::uint32_t& column, std::u16string& out) const {
    if (column != 0) {
        // A root is a place, not an entry of a folder: it tells its name only.
        const bool dated = column == 1 && !isRoot && GetFacts().modified;
        out = dated ? ModifiedText(*GetFacts().modified, std::time(nullptr)) : std::u16string();
        return;
    }
    if (isRoot && !placeLabel.empty()) {
        out = placeLabel;
        return;
    }
    out = moxcore::utility::DisplayText(isRoot ? folder.GetPath() : folder.GetName());
}

UIShellFolderNode::ImagePtr UIShellFolderNode::GetNodeImage() const {
    trackview::PlatformView* view =
        GetTrackView() != nullptr ? GetTrackView()->GetPlatformView() : nullptr;
    return isRoot ? PlaceIcon(view, placeKind) : ImageFolderIcon(view, folder);
}

std::u16string UIShellFolderNode::GetNodeTooltip() const {
    return isRoot ? moxcore::utility::DisplayText(folder.GetPath()) : std::u16string();
}

void UIShellFolderNode::BuildChildList() {
    order = FileNameOrder::ForCurrentLocale();
    // A new reading: the times and sizes are read again, as the entries may have changed.
    factsReading.Cancel();
    readingFacts = false;
    loadedFacts.clear();
    FolderListing::Entries first;
    pendingListing = FolderListing::Start(
        folder, order, KeyWantedNow(), first,
        [this](FolderListing::Entries&& batch, bool last) { TakeBatch(std::move(batch), last); },
        listingHook);
    listing = std::move(first);
    MakeChildren();
}

FolderListing::KeyWanted UIShellFolderNode::KeyWantedNow() const {
    // A copy of the filter as it is now: the reading may go on on a worker while the browser's
    // own filter changes.
    std::shared_ptr<const FileTypeFilter> filter =
        fileTypes != nullptr ? std::make_shared<const FileTypeFilter>(*fileTypes) : nullptr;
    return [filter = std::move(filter)](const moxcore::filesupport::Dir::Entry& e) {
        return filter == nullptr || filter->Shows(e.name, e.isFolder);
    };
}

void UIShellFolderNode::SetNodeState(const hierarchyview::ENodeState& state) {
    if (state != hierarchyview::kNodeExpanded && pendingListing != nullptr) {
        // Half a folder would stay as if read: drop it so the next expansion reads anew.
        AbandonListing();
        ClearChildList();
        return;
    }
    UIShellHierarchyEntryBase::SetNodeState(state);
}

bool UIShellFolderNode::CanExpand() const {
    return pendingListing != nullptr || UIShellHierarchyEntryBase::CanExpand();
}

void UIShellFolderNode::FinishListing() {
    if (!ChildrenFetched()) {
        FetchChildren();
    }
    if (pendingListing != nullptr) {
        AbandonListing();
        listing = FolderListing::ReadAll(folder, order, KeyWantedNow());
        MakeChildren();
    }
}

void UIShellFolderNode::TakeBatch(FolderListing::Entries&& batch, bool last) {
    if (last) {
        pendingListing.reset();
    }
    const auto middle = static_cast<std::ptrdiff_t>(listing.size());
    listing.insert(listing.end(), std::make_move_iterator(batch.begin()),
                   std::make_move_iterator(batch.end()));
    std::inplace_merge(listing.begin(), listing.begin() + middle, listing.end(),
                       FileNameOrder::Before);
    MakeChildren();
}

void UIShellFolderNode::AbandonListing() {
    if (pendingListing != nullptr) {
        pendingListing->Abandon();
        pendingListing.reset();
    }
}

void UIShellFolderNode::RefilterFiles() {
    if (ChildrenFetched()) {
        MakeChildren();
    }
}

UIShellFolderNode* UIShellFolderNode::FindChildFolder(const std::u16string& name) const {
    for (const Ptr& child : GetChildren()) {
        auto* sub = dynamic_cast<UIShellFolderNode*>(child.get());
        if (sub != nullptr && sub->folder.GetName() == name) {
            return sub;
        }
    }
    return nullptr;
}

UIShellFileNode* UIShellFolderNode::FindChildFile(const std::u16string& name) const {
    for (const Ptr& child : GetChildren()) {
        auto* file = dynamic_cast<UIShellFileNode*>(child.get());
        if (file != nullptr && file->GetFile().GetName() == name) {
            return file;
        }
    }
    return nullptr;
}

UIShellHierarchyEntryBase* UIShellFolderNode::AddKnownEntry(
    const moxcore::filesupport::Dir::Entry& entry) {
    FinishListing();
    const auto same = [&](const KeyedEntry& keyed) {
        return keyed.entry.name == entry.name && keyed.entry.isFolder == entry.isFolder;
    };
    if (std::find_if(listing.begin(), listing.end(), same) == listing.end()) {
        KeyedEntry keyed = order.Keyed(entry);
        listing.insert(
            std::upper_bound(listing.begin(), listing.end(), keyed, FileNameOrder::Before),
            std::move(keyed));
        MakeChildren();
    }
    if (entry.isFolder) {
        return FindChildFolder(entry.name);
    }
    return FindChildFile(entry.name);
}

void UIShellFolderNode::RevealHidden(const std::u16string& name) {
    if (std::find(revealedHidden.begin(), revealedHidden.end(), name) != revealedHidden.end()) {
        return;
    }
    revealedHidden.push_back(name);
    if (ChildrenFetched()) {
        MakeChildren();
    }
}

bool UIShellFolderNode::Shows(const moxcore::filesupport::Dir::Entry& entry) const {
    if (fileTypes == nullptr || fileTypes->Shows(entry.name, entry.isFolder)) {
        return true;
    }
    const bool revealed =
        std::find(revealedHidden.begin(), revealedHidden.end(), entry.name) != revealedHidden.end();
    return revealed && (entry.isFolder || fileTypes->MatchesName(entry.name));
}

bool UIShellFolderNode::SortNeedsFacts() const {
    return fileTypes != nullptr && fileTypes->GetSortColumn() != FileTypeFilter::SortColumn::kName;
}

const FileFacts* UIShellFolderNode::LoadedFacts(const Ptr& entry) const {
    const auto* file = dynamic_cast<const UIShellFileNode*>(entry.get());
    const std::u16string name =
        file != nullptr ? file->GetFile().GetName()
                        : static_cast<const UIShellFolderNode*>(entry.get())->folder.GetName();
    const auto found = loadedFacts.find(name);
    return found != loadedFacts.end() ? &found->second : nullptr;
}

void UIShellFolderNode::ReadMissingFacts(const std::vector<const KeyedEntry*>& shown) {
    if (readingFacts) {
        return;
    }
    struct Wanted {
        std::u16string name;
        std::filesystem::path path;
        bool isFolder;
    };
    std::vector<Wanted> wanted;
    for (const KeyedEntry* keyed : shown) {
        const auto& entry = keyed->entry;
        if (!loadedFacts.contains(entry.name)) {
            wanted.push_back({entry.name,
                              entry.isFolder ? folder.GetChildDir(entry.name).GetFSPath()
                                             : folder.GetChildFile(entry.name).GetFSPath(),
                              entry.isFolder});
        }
    }
    if (wanted.empty()) {
        return;
    }
    using Read = std::vector<std::pair<std::u16string, FileFacts>>;
    readingFacts = true;
    // Without a backend the reading and TakeFacts run before Start returns.
    factsReading = moxui::backend::BackgroundWork::Current().Start<Read>(
        factsOwner,
        [wanted = std::move(wanted),
         hook = factsHook](const moxui::backend::BackgroundWork::Cancellation& cancellation) {
            if (hook) {
                hook();
            }
            Read read;
            read.reserve(wanted.size());
            for (const Wanted& one : wanted) {
                if (cancellation.IsCancelled()) {
                    break;
                }
                read.emplace_back(one.name, ReadFileFacts(one.path, one.isFolder));
            }
            return read;
        },
        [this](Read& read) { TakeFacts(read); });
}

void UIShellFolderNode::TakeFacts(std::vector<std::pair<std::u16string, FileFacts>>& read) {
    readingFacts = false;
    for (auto& [name, known] : read) {
        loadedFacts[name] = known;
    }
    if (ChildrenFetched()) {
        MakeChildren();
    }
}

void UIShellFolderNode::SortShown(std::vector<Ptr>& entries) const {
    using SortColumn = FileTypeFilter::SortColumn;
    if (fileTypes == nullptr) {
        return;
    }
    const SortColumn column = fileTypes->GetSortColumn();
    const bool descending = fileTypes->IsSortDescending();
    // Only what was read counts: an entry not read yet, or that cannot be read, sorts as the
    // smallest and oldest.
    const auto key = [&](const Ptr& entry) -> std::int64_t {
        const FileFacts* known = LoadedFacts(entry);
        if (known == nullptr) {
            return column == SortColumn::kModified ? INT64_MIN : -1;
        }
        if (column == SortColumn::kModified) {
            return known->modified.value_or(INT64_MIN);
        }
        return known->size ? static_cast<std::int64_t>(*known->size) : -1;
    };
    if (column != SortColumn::kName) {
        // Stable: equal keys keep the name order, ascending either way.
        std::stable_sort(entries.begin(), entries.end(), [&](const Ptr& a, const Ptr& b) {
            return descending ? key(a) > key(b) : key(a) < key(b);
        });
    } else if (descending) {
        std::reverse(entries.begin(), entries.end());
    }
}

std::vector<const KeyedEntry*> UIShellFolderNode::ShownEntries() {
    std::vector<const KeyedEntry*> shown;
    bool keysMade = false;
    for (KeyedEntry& keyed : listing) {
        if (!Shows(keyed.entry)) {
            continue;
        }
        // Made once, here for an entry the reading did not expect to show (the file types
        // changed since): it moves to its place below.
        if (keyed.sortKey.empty()) {
            keyed.sortKey = order.Key(keyed.entry.name);
            keysMade = true;
        }
        shown.push_back(&keyed);
    }
    if (keysMade) {
        FileNameOrder::Sort(listing);
        return ShownEntries();
    }
    return shown;
}

void UIShellFolderNode::MakeChildren() {
    // Entries that stay keep their identity (and with it their selection and expansion).
    std::unordered_map<std::u16string, Ptr> folders;
    std::unordered_map<std::u16string, Ptr> files;
    for (const Ptr& child : GetChildren()) {
        if (auto* sub = dynamic_cast<UIShellFolderNode*>(child.get())) {
            folders.emplace(sub->folder.GetName(), child);
        } else if (auto* file = dynamic_cast<UIShellFileNode*>(child.get())) {
            files.emplace(file->GetFile().GetName(), child);
        }
    }
    std::vector<Ptr> shownFolders;
    std::vector<Ptr> shownFiles;
    const std::vector<const KeyedEntry*> shown = ShownEntries();
    for (const KeyedEntry* keyed : shown) {
        const auto& entry = keyed->entry;
        auto& known = entry.isFolder ? folders : files;
        if (auto found = known.find(entry.name); found != known.end()) {
            (entry.isFolder ? shownFolders : shownFiles).push_back(found->second);
        } else if (entry.isFolder) {
            shownFolders.push_back(new UIShellFolderNode(
                hierarchyview::kNodeCollapsed, this, GetSelJunction(), GetTreeControl(),
                GetTrackView(), folder.GetChildDir(entry.name), false, fileTypes));
        } else {
            shownFiles.push_back(new UIShellFileNode(
                hierarchyview::kNodeCollapsed, this, GetSelJunction(), GetTreeControl(),
                GetTrackView(), folder.GetChildFile(entry.name), fileTypes));
        }
    }
    GiveLoadedFacts(shownFolders);
    GiveLoadedFacts(shownFiles);
    SortShown(shownFolders);
    SortShown(shownFiles);
    shownFolders.insert(shownFolders.end(), shownFiles.begin(), shownFiles.end());
    SetChildren(std::move(shownFolders));
    if (SortNeedsFacts()) {
        ReadMissingFacts(shown);
    }
}

void UIShellFolderNode::GiveLoadedFacts(const std::vector<Ptr>& entries) const {
    for (const Ptr& entry : entries) {
        const FileFacts* known = LoadedFacts(entry);
        if (known == nullptr) {
            continue;
        }
        if (auto* file = dynamic_cast<UIShellFileNode*>(entry.get())) {
            file->SetFacts(*known);
        } else {
            static_cast<UIShellFolderNode*>(entry.get())->SetFacts(*known);
        }
    }
}

}  // namespace vell::sharedui
