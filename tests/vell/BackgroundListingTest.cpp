// The file browser with a display backend current: folders are read on its workers and fill in
// batch by batch, end exactly as a listing on the UI thread does, and a folder collapsed or
// destroyed while it is read is never called back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "support/TreeFixture.h"
#include "vell/sharedui/FileFacts.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxui::backend::TaskQueue;
using vell::hierarchyview::HierarchyEntryBase;
using vell::sharedui::UIShellFolderNode;
using vell::sharedui::UIShellTrackView;
using Texts = std::vector<std::string>;

// Holds the reading worker after its first batch until the test opens it.
class Gate {
public:
    void Pass() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

class BackgroundListingTest : public ::testing::Test {
protected:
    BackgroundListingTest() {
        // The listing waits at the gate on a worker while the test reads what came before it.
        backend.UseWorkerThreads();
        path = fs::temp_directory_path() / ("vell-listing-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device()()));
        // More entries than one batch holds, in names the directory does not hand out sorted;
        // files of a shown type, of another type, and folders.
        for (int i = 0; i < 1800; ++i) {
            const std::string stem = std::to_string((i * 7919) % 1800);
            if (i % 9 == 0) {
                fs::create_directories(path / ("dir" + stem));
            } else {
                fs::create_directories(path);
                std::ofstream(path / (stem + (i % 3 == 0 ? ".txt" : ".kinemoproj"))) << "x";
            }
        }
        trackView.emplace(&platform);
        browser = MakeBrowser(*trackView);
    }
    ~BackgroundListingTest() override {
        gate.Open();
        backend.GetTaskQueue()->WaitForIdle(TaskQueue::Clock::now() + std::chrono::seconds(30));
        trackView.reset();
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    UIShellTrackView* MakeBrowser(vell::trackview::TrackView& track) {
        auto* made = static_cast<UIShellTrackView*>(
            track.InstallOverlay(std::make_unique<UIShellTrackView>(&track), false));
        made->SetRootFolders({Dir(path)});
        made->AddFileType(u".kinemoproj", false);
        made->Reset();
        return made;
    }
    static UIShellFolderNode& RootFolder(const UIShellTrackView& tree) {
        return dynamic_cast<UIShellFolderNode&>(*tree.GetRootEntry()->GetChildren().at(0));
    }
    static Texts Rows(const UIShellTrackView& tree) {
        Texts rows;
        const auto& g = tree.GetGeometry();
        for (auto it = g.begin(); it != g.end(); ++it) {
            std::u16string text;
            (*it)->GetNodeText(0, text);
            rows.push_back(std::string(2 * g.Depth(*it), ' ') + moxcore::utility::UTF16to8(text));
        }
        return rows;
    }
    // The rows the same folder shows when read on the UI thread.
    Texts SynchronousRows() {
        vell::trackview::TrackView otherView(&platform);
        UIShellTrackView* other = MakeBrowser(otherView);
        other->ExpandNode(&RootFolder(*other));
        RootFolder(*other).FinishListing();
        return Rows(*other);
    }
    // Expands the root with the gate shut and takes in what comes before the gate: the batch
    // read at once and the worker's first.
    UIShellFolderNode& ExpandToFirstBatch() {
        UIShellFolderNode& root = RootFolder(*browser);
        root.SetListingHook([this] { gate.Pass(); });
        browser->ExpandNode(&root);
        const std::size_t atOnce = root.GetChildren().size();
        EXPECT_GT(atOnce, 0u) << "the first batch shows as the folder opens";
        const auto limit = TaskQueue::Clock::now() + std::chrono::seconds(30);
        while (root.GetChildren().size() == atOnce && TaskQueue::Clock::now() < limit) {
            backend.GetTaskQueue()->WaitUntil(limit);
            backend.GetTaskQueue()->RunReady();
        }
        return root;
    }
    bool Settle() {
        return backend.GetTaskQueue()->WaitForIdle(TaskQueue::Clock::now() +
                                                   std::chrono::seconds(30));
    }

    Gate gate;  // outlives the backend's workers, which it may hold
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current{backend};
    fs::path path;
    vell::testing::RecordingPlatformView platform;
    std::optional<vell::trackview::TrackView> trackView;
    UIShellTrackView* browser = nullptr;  // owned by trackView
};

TEST_F(BackgroundListingTest, AFolderFillsInBatchesAndEndsAsTheSynchronousListing) {
    const Texts expected = SynchronousRows();
    ASSERT_GT(expected.size(), vell::sharedui::FolderListing::kFirstBatch + 1);

    UIShellFolderNode& root = ExpandToFirstBatch();
    const Texts first = Rows(*browser);
    EXPECT_TRUE(root.IsListing());
    EXPECT_TRUE(backend.GetTaskQueue()->HasPendingWork()) << "scripts wait for the whole folder";
    ASSERT_GT(first.size(), 1u) << "the first batch shows before the folder is read";
    EXPECT_LT(first.size(), expected.size());
    // What shows so far is in its final order.
    EXPECT_TRUE(std::includes(expected.begin() + 1, expected.end(), first.begin() + 1, first.end(),
                              [&](const std::string& a, const std::string& b) {
                                  return std::find(expected.begin(), expected.end(), a) <
                                         std::find(expected.begin(), expected.end(), b);
                              }));

    gate.Open();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(root.IsListing());
    EXPECT_EQ(Rows(*browser), expected);
}

// Batches come in the directory's order and are put in their places as they come: the folder
// ends in the browser's order, folders first, numbers in names compared as numbers.
TEST_F(BackgroundListingTest, BatchesEndInNaturalOrderWithFoldersFirst) {
    std::vector<int> folderNumbers;
    std::vector<int> fileNumbers;
    for (int i = 0; i < 1800; ++i) {
        const int stem = (i * 7919) % 1800;
        if (i % 9 == 0) {
            folderNumbers.push_back(stem);
        } else if (i % 3 != 0) {
            fileNumbers.push_back(stem);
        }
    }
    std::sort(folderNumbers.begin(), folderNumbers.end());
    std::sort(fileNumbers.begin(), fileNumbers.end());
    Texts expected;
    for (int n : folderNumbers) {
        expected.push_back("  dir" + std::to_string(n));
    }
    for (int n : fileNumbers) {
        expected.push_back("  " + std::to_string(n) + ".kinemoproj");
    }

    ExpandToFirstBatch();
    gate.Open();
    ASSERT_TRUE(Settle());
    Texts rows = Rows(*browser);
    ASSERT_FALSE(rows.empty());
    rows.erase(rows.begin());  // the root folder itself
    EXPECT_EQ(rows, expected);
}

TEST_F(BackgroundListingTest, CollapsingWhileReadingDropsThePartAndTheNextExpansionReadsAnew) {
    const Texts expected = SynchronousRows();
    UIShellFolderNode& root = ExpandToFirstBatch();
    ASSERT_TRUE(root.HasChildren());

    browser->CollapseNode(&root);
    EXPECT_FALSE(root.IsListing());
    EXPECT_FALSE(root.ChildrenFetched());
    EXPECT_FALSE(root.HasChildren());
    EXPECT_FALSE(backend.GetTaskQueue()->HasPendingWork()) << "abandoned work is not pending";
    gate.Open();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Rows(*browser), Texts{expected.front()}) << "late batches are dropped";

    browser->ExpandNode(&root);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Rows(*browser), expected);
}

TEST_F(BackgroundListingTest, ABrowserDestroyedWhileReadingIsNeverCalledBack) {
    ASSERT_TRUE(ExpandToFirstBatch().HasChildren());
    trackView.reset();  // the browser and its entries go
    gate.Open();
    EXPECT_TRUE(Settle());
}

TEST_F(BackgroundListingTest, RevealingAPathDeepInTheTreeFindsItAtOnce) {
    fs::create_directories(path / "deep/er/still");
    std::ofstream(path / "deep/er/still/target.kinemoproj") << "x";
    const moxcore::filesupport::File target(path / "deep/er/still/target.kinemoproj");
    auto* file = browser->RevealFile(target);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFile(), target);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(browser->RevealFile(target), file) << "the finished reading keeps the entry";
}

// A sort by Size reads the sizes on a worker: the sort call returns with the rows as they were,
// the UI thread never waits on the disk, and the rows take their order once the sizes are in.
TEST_F(BackgroundListingTest, SortingBySizeReadsTheSizesOnAWorkerAndSortsWhatWasRead) {
    std::ofstream(path / "big.kinemoproj") << std::string(3000, 'x');
    std::ofstream(path / "mid.kinemoproj") << std::string(200, 'x');
    UIShellFolderNode& root = RootFolder(*browser);
    browser->ExpandNode(&root);
    ASSERT_TRUE(Settle());
    const Texts byName = Rows(*browser);

    std::mutex mutex;
    std::vector<std::thread::id> readers;
    root.SetFactsHook([&] {
        {
            std::lock_guard lock(mutex);
            readers.push_back(std::this_thread::get_id());
        }
        gate.Pass();
    });
    browser->SetSortOrder(vell::sharedui::FileTypeFilter::SortColumn::kSize, true);
    EXPECT_EQ(Rows(*browser), byName) << "nothing sorted before the sizes are read";
    EXPECT_TRUE(root.IsReadingFacts());
    gate.Open();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(root.IsReadingFacts());
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(readers.size(), 1u) << "one reading for the whole folder";
        EXPECT_NE(readers[0], std::this_thread::get_id());
    }
    // Folders first either way, then the biggest files; the rest, of one size, keep name order.
    const Texts sorted = Rows(*browser);
    const auto firstFile = std::find_if(
        sorted.begin() + 1, sorted.end(),
        [](const std::string& row) { return row.find(".kinemoproj") != std::string::npos; });
    ASSERT_NE(firstFile, sorted.end());
    EXPECT_EQ(*firstFile, "  big.kinemoproj");
    EXPECT_EQ(*(firstFile + 1), "  mid.kinemoproj");
    Texts rest(firstFile + 2, sorted.end());
    Texts restByName;
    std::copy_if(byName.begin(), byName.end(), std::back_inserter(restByName),
                 [](const std::string& row) {
                     return row.find(".kinemoproj") != std::string::npos &&
                            row != "  big.kinemoproj" && row != "  mid.kinemoproj";
                 });
    EXPECT_EQ(rest, restByName);
    // The rows show the sizes the sort went by.
    std::u16string size;
    root.FindChildFile(u"big.kinemoproj")->GetNodeText(2, size);
    EXPECT_EQ(size, vell::sharedui::SizeText(3000));
}

}  // namespace
