/*
 * Lists a folder in sorted order, either whole or as a first part at once and the rest in batches
 * from background work. Start reads the first entries itself, then moves the same reader into the
 * work, where ReadRest goes on from the next entry. Each batch is posted to Take, which passes it
 * to the receiver until the last one or until Abandon. Batches are sorted only within themselves,
 * so order across them is left to the receiver.
 */
#include "vell/sharedui/FolderListing.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "moxui/backend/BackgroundWork.h"

namespace vell::sharedui {

using moxcore::filesupport::Dir;

FolderListing::FolderListing(Receiver receiver) : receiver(std::move(receiver)) {}

FolderListing::~FolderListing() = default;

namespace {

KeyedEntry Listed(Dir::Entry&& entry, const FileNameOrder& order,
                  const FolderListing::KeyWanted& wantsKey) {
    // An unwanted key stays empty, which saves computing it.
    if (wantsKey(entry)) {
        return order.Keyed(std::move(entry));
    }
    return {std::move(entry), {}};
}

}  // namespace

std::shared_ptr<FolderListing> FolderListing::Start(const Dir& folder, const FileNameOrder& order,
                                                    const KeyWanted& wantsKey, Entries& first,
                                                    Receiver receiver, BatchHook hook) {
    const moxui::backend::BackgroundWork work = moxui::backend::BackgroundWork::Current();
    const bool inBackground = work.RunsInBackground();
    Dir::Reader reader(folder);
    first.clear();
    Dir::Entry entry;
    // Without background work nothing could read the rest later, so the limit falls away and the
    // loop runs to the end.
    while ((!inBackground || first.size() < kFirstBatch) && reader.Next(entry)) {
        first.push_back(Listed(std::move(entry), order, wantsKey));
    }
    FileNameOrder::Sort(first);
    // A folder of exactly kFirstBatch entries still starts the work, which then posts an empty
    // last batch.
    if (!inBackground || first.size() < kFirstBatch) {
        return nullptr;  // the whole folder
    }
    auto listing = std::make_shared<FolderListing>(std::move(receiver));
    // The batches reach the listing only while it lives (its background owner).
    FolderListing* target = listing.get();
    listing->reading = work.StartPosting(
        listing->owner,
        [target, reader = std::move(reader), order, wantsKey, hook = std::move(hook)](
            const moxui::backend::BackgroundWork::Cancellation& cancellation,
            const moxui::backend::BackgroundWork::Poster& post) mutable {
            ReadRest(reader, order, wantsKey, hook, cancellation, [&](Entries&& batch, bool last) {
                post([target, entries = std::move(batch), last]() mutable {
                    target->Take(std::move(entries), last);
                });
            });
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
    // Cancelling ends the loop in ReadRest, which still posts a last batch; the empty receiver
    // makes Take drop whatever arrives after this.
    reading.Cancel();
    receiver = nullptr;
}

void FolderListing::Take(Entries&& batch, bool last) {
    if (!receiver) {
        return;  // abandoned
    }
    if (last) {
        // Moved to a local, the receiver outlives its own call, and a later Take finds none.
        const Receiver finalReceiver = std::move(receiver);
        receiver = nullptr;
        finalReceiver(std::move(batch), true);
        return;
    }
    // The receiver may abandon this listing: keep a copy for the call.
    const Receiver current = receiver;
    current(std::move(batch), false);
}

void FolderListing::ReadRest(Dir::Reader& reader, const FileNameOrder& order,
                             const KeyWanted& wantsKey, const BatchHook& hook,
                             const moxui::backend::BackgroundWork::Cancellation& cancellation,
                             const std::function<void(Entries&&, bool)>& post) {
    using Clock = std::chrono::steady_clock;
    // The limit goes 2, 4, 8 times kFirstBatch, doubling also after a batch sent on time, so a
    // huge folder needs few posts.
    std::size_t batchSize = 2 * kFirstBatch;
    Entries batch;
    Clock::time_point batchStart = Clock::now();
    const auto send = [&](bool last) {
        FileNameOrder::Sort(batch);
        post(std::move(batch), last);
        batch = Entries();
    };
    for (Dir::Entry entry; !cancellation.IsCancelled() && reader.Next(entry);) {
        batch.push_back(Listed(std::move(entry), order, wantsKey));
        // The time is checked only after an entry is added, so a batch sent here is never empty.
        if (batch.size() >= batchSize || Clock::now() - batchStart >= kBatchInterval) {
            send(false);
            batchSize *= 2;
            if (hook) {
                hook();
            }
            // Restarted after the hook, whose own time would otherwise count towards the next
            // batch.
            batchStart = Clock::now();
        }
    }
    // Sent even when empty or cancelled, as the last flag is what ends the listing in Take.
    send(true);
}

}  // namespace vell::sharedui
