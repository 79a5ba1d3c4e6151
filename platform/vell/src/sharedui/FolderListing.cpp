#include "vell/sharedui/FolderListing.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"

namespace vell::sharedui {

using moxcore::filesupport::Dir;

FolderListing::FolderListing(Receiver receiver) : receiver(std::move(receiver)) {}

FolderListing::~FolderListing() = default;

namespace {

KeyedEntry Listed(Dir::Entry&& entry, const FileNameOrder& order,
                  const FolderListing::KeyWanted& wantsKey) {
    if (wantsKey(entry)) {
        return order.Keyed(std::move(entry));
    }
    return {std::move(entry), {}};
}

}  // namespace

std::shared_ptr<FolderListing> FolderListing::Start(const Dir& folder, const FileNameOrder& order,
                                                    const KeyWanted& wantsKey, Entries& first,
                                                    Receiver receiver, BatchHook hook) {
    moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent();
    Dir::Reader reader(folder);
    first.clear();
    Dir::Entry entry;
    while ((backend == nullptr || first.size() < kFirstBatch) && reader.Next(entry)) {
        first.push_back(Listed(std::move(entry), order, wantsKey));
    }
    FileNameOrder::Sort(first);
    if (backend == nullptr || first.size() < kFirstBatch) {
        return nullptr;  // the whole folder
    }
    auto listing = std::make_shared<FolderListing>(std::move(receiver));
    std::shared_ptr<moxui::backend::TaskQueue> queue = backend->GetTaskQueue();
    listing->workToken = queue->BeginWork();
    backend->GetWorkers().Run([listing, queue = std::move(queue), reader = std::move(reader), order,
                               wantsKey, hook = std::move(hook)]() mutable {
        listing->Read(reader, order, wantsKey, *queue, hook, listing);
    });
    return listing;
}

FolderListing::Entries FolderListing::ReadAll(const Dir& folder, const FileNameOrder& order,
                                              const KeyWanted& wantsKey) {
    Entries entries;
    Dir::Reader reader(folder);
    for (Dir::Entry entry; reader.Next(entry);) {
        entries.push_back(Listed(std::move(entry), order, wantsKey));
    }
    FileNameOrder::Sort(entries);
    return entries;
}

void FolderListing::Abandon() {
    abandoned.store(true, std::memory_order_relaxed);
    receiver = nullptr;
    workToken.reset();
}

void FolderListing::Take(Entries&& batch, bool last) {
    if (!receiver) {
        return;  // abandoned
    }
    if (last) {
        // Released once the receiver has taken the rest in, however it returns.
        const std::shared_ptr<void> token = std::move(workToken);
        const Receiver finalReceiver = std::move(receiver);
        receiver = nullptr;
        finalReceiver(std::move(batch), true);
        return;
    }
    // The receiver may abandon this listing: keep a copy for the call.
    const Receiver current = receiver;
    current(std::move(batch), false);
}

void FolderListing::Read(Dir::Reader& reader, const FileNameOrder& order, const KeyWanted& wantsKey,
                         moxui::backend::TaskQueue& queue, const BatchHook& hook,
                         const std::shared_ptr<FolderListing>& self) {
    using Clock = std::chrono::steady_clock;
    std::size_t batchSize = 2 * kFirstBatch;
    Entries batch;
    Clock::time_point batchStart = Clock::now();
    const auto post = [&](bool last) {
        FileNameOrder::Sort(batch);
        queue.Post([self, entries = std::move(batch), last]() mutable {
            self->Take(std::move(entries), last);
        });
        batch = Entries();
    };
    for (Dir::Entry entry; !abandoned.load(std::memory_order_relaxed) && reader.Next(entry);) {
        batch.push_back(Listed(std::move(entry), order, wantsKey));
        if (batch.size() >= batchSize || Clock::now() - batchStart >= kBatchInterval) {
            post(false);
            batchSize *= 2;
            if (hook) {
                hook();
            }
            batchStart = Clock::now();
        }
    }
    post(true);
}

}  // namespace vell::sharedui
