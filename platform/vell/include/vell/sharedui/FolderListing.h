#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "moxui/backend/BackgroundWork.h"
#include "vell/sharedui/FileNameOrder.h"

namespace vell::sharedui {

// A folder read in batches: the first on the UI thread at once, the rest on the current display
// backend's workers, handed to the UI thread as they are read, so a huge folder shows its first
// rows while the rest is still being read and a small one is read at once, as before. An entry
// comes with its sort key (FileNameOrder) made where it was read when `wantsKey` says it will
// show; the others have an empty key, to be made if they ever do show. Each batch is sorted by
// FileNameOrder::Before where it was read (entries without a key first, by name): the receiver
// merges.
//
// The listing counts as pending work on the backend's queue until its last batch has been taken
// in or it was abandoned, so a driver waiting for idle sees the finished folder. The worker
// never calls the receiver: it only carries this object into the tasks it posts, and the
// receiver is reached on the UI thread, unless Abandon came first.
class FolderListing {
public:
    using Entries = std::vector<KeyedEntry>;
    // UI thread; `last` is true for the final batch (which may be empty).
    using Receiver = std::function<void(Entries&& batch, bool last)>;
    // Worker thread, after each batch but the last was posted: a hook for tests that hold the
    // reading between batches.
    using BatchHook = std::function<void()>;
    // Worker or UI thread: whether the entry's key is made as it is read. It runs beside the UI
    // thread, so it holds copies of what it needs.
    using KeyWanted = std::function<bool(const moxcore::filesupport::Dir::Entry& entry)>;

    // The first batch (read on the UI thread) is this big; each later one twice the size of
    // the one before, or whatever was read when kBatchInterval has passed.
    static constexpr std::size_t kFirstBatch = 500;
    static constexpr std::chrono::milliseconds kBatchInterval{50};

    // UI thread. Reads the first batch into `first`; null when that was the whole folder, or
    // when no backend is current (then `first` holds the whole folder). Otherwise the rest
    // reaches `receiver` later.
    static std::shared_ptr<FolderListing> Start(const moxcore::filesupport::Dir& folder,
                                                const FileNameOrder& order,
                                                const KeyWanted& wantsKey, Entries& first,
                                                Receiver receiver, BatchHook hook = {});
    // The whole folder, read here and now.
    static Entries ReadAll(const moxcore::filesupport::Dir& folder, const FileNameOrder& order,
                           const KeyWanted& wantsKey);

    // UI thread: nothing more reaches the receiver, the worker stops at its next entry and the
    // work is no longer pending.
    void Abandon();

    explicit FolderListing(Receiver receiver);
    ~FolderListing();

private:
    void Take(Entries&& batch, bool last);
    // Worker thread: the rest of the folder, batch after batch, until it ends or is cancelled.
    static void ReadRest(moxcore::filesupport::Dir::Reader& reader, const FileNameOrder& order,
                         const KeyWanted& wantsKey, const BatchHook& hook,
                         const moxui::backend::BackgroundWork::Cancellation& cancellation,
                         const std::function<void(Entries&&, bool)>& post);

    Receiver receiver;  // UI thread only
    moxui::backend::BackgroundOwner owner;
    moxui::backend::BackgroundAction reading;  // the rest of the folder
};

}  // namespace vell::sharedui
