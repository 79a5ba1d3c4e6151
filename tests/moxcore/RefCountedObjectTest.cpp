/*
 * Exercises the lifetime rules of an intrusive reference count through a class that counts its own
 * destructions. A new object starts at zero references, the first intrusive_ptr takes ownership,
 * and the release that brings the count back to zero deletes the object. The tests then cover the
 * exceptions: references taken during destruction, objects nobody holds yet, objects marked
 * static, and many threads sharing one count.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <thread>
#include <vector>

#include "moxcore/utility/RefCountedObject.h"

namespace {

using moxcore::utility::RefCountedObject;

// Counts its destructions, and can take and drop a reference to itself while being destroyed.
class Tracked : public RefCountedObject {
public:
    // The object keeps a reference to the caller's counter and writes to it when destroyed, so the
    // counter has to outlive the object.
    explicit Tracked(int& destroyed, bool* deletingSeen = nullptr)
        : destroyed(destroyed), deletingSeen(deletingSeen) {}
    ~Tracked() override {
        if (deletingSeen != nullptr) {
            *deletingSeen = IsDeleting();
            // This takes the count up from zero and back to zero inside the destructor. Without
            // the deleting flag, that second drop to zero would start another delete of the same
            // object.
            boost::intrusive_ptr<Tracked> again(this);
        }
        ++destroyed;
    }

private:
    int& destroyed;
    bool* deletingSeen;  // when set, the destructor references itself and records the flag
};

TEST(RefCountedObject, LastReleaseDeletesExactlyOnce) {
    int destroyed = 0;
    {
        boost::intrusive_ptr<Tracked> a(new Tracked(destroyed));
        EXPECT_EQ(a->GetRefCount(), 1);
        boost::intrusive_ptr<Tracked> b = a;
        EXPECT_EQ(a->GetRefCount(), 2);
        a.reset();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(b->GetRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObject, ReferencesTakenByTheDestructorDoNotDeleteTwice) {
    int destroyed = 0;
    bool deletingSeen = false;
    auto* object = new Tracked(destroyed, &deletingSeen);
    // The temporary is the sole holder, so reset() runs the destructor before the next line reads
    // the results.
    boost::intrusive_ptr<Tracked>(object).reset();
    EXPECT_TRUE(deletingSeen);
    EXPECT_EQ(destroyed, 1);  // ASan reports a second delete if the flag failed
}

TEST(RefCountedObject, RetainIfOwnedOutlivesTheLastOtherReference) {
    int destroyed = 0;
    boost::intrusive_ptr<Tracked> owner(new Tracked(destroyed));
    Tracked* raw = owner.get();
    {
        // The object already has an owner, so this raises the count to 2. Dropping the owner then
        // leaves 1, and the object lives until the inner scope ends.
        const boost::intrusive_ptr<Tracked> kept = moxcore::utility::RetainIfOwned(raw);
        owner.reset();  // as a handler that drops its own object would
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(kept->GetRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObject, RetainIfOwnedNeverAdoptsAnUnheldObject) {
    int destroyed = 0;
    auto* fresh = new Tracked(destroyed);
    // The count is still 0 here. A temporary reference would raise it to 1 and drop it to 0 again,
    // which deletes the object under the caller.
    EXPECT_FALSE(moxcore::utility::RetainIfOwned(fresh)) << "adopting it would delete it";
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(fresh->GetRefCount(), 0);
    EXPECT_FALSE(moxcore::utility::RetainIfOwned<Tracked>(nullptr));
    // The first real reference adopts the object and its release deletes it, so the test leaks
    // nothing.
    boost::intrusive_ptr<Tracked>(fresh).reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObject, StaticObjectIsNeverDeleted) {
    int destroyed = 0;
    {
        Tracked onStack(destroyed);
        // This must come before any intrusive_ptr touches the object, or the release at zero would
        // call delete on stack memory.
        onStack.SetStatic(true);
        EXPECT_TRUE(onStack.IsStatic());
        boost::intrusive_ptr<Tracked>(&onStack).reset();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(onStack.GetRefCount(), 0);
        EXPECT_FALSE(onStack.IsDeleting());
    }
    EXPECT_EQ(destroyed, 1);  // by its own scope
}

TEST(RefCountedObject, StaticCanBeClearedAgain) {
    int destroyed = 0;
    auto* object = new Tracked(destroyed);
    object->SetStatic(true);
    object->SetStatic(false);
    EXPECT_FALSE(object->IsStatic());
    boost::intrusive_ptr<Tracked>(object).reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObject, CountIsAtomicAcrossThreads) {
    int destroyed = 0;
    boost::intrusive_ptr<Tracked> shared(new Tracked(destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Capturing by value gives each thread's closure a reference of its own, on top of the
        // 10000 copies it makes and drops.
        threads.emplace_back([shared] {
            for (int i = 0; i < 10000; ++i) {
                boost::intrusive_ptr<Tracked> copy = shared;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The closures are gone once the threads are joined, which leaves the reference held by this
    // test. A lost increment or decrement would show as another count or as an early delete.
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared.reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
