// Generated projects: deterministic, with the asked-for shape, and readable by the server.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TesselTestSupport.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/Container.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/Item.h"
#include "tessel/ProjectGenerator.h"

namespace {

using moxcore::proplist::WritePropList;
using tessel::GenerateProject;
using tessel::GeneratorOptions;

// Generates projects from options, writes them as property lists and checks the shape that comes
// back through an embedded server. MeasureGenerated does the round trip, and Measure walks the
// opened project and fills one Shape, which the tests compare with the options. Names and guids
// are kept in sets, so a duplicate shows as a set that is too small. Other tests compare the
// written bytes directly or expect bad options to throw.
struct Shape {
    std::uint32_t sources = 0;
    std::uint32_t containers = 0;
    std::uint32_t deepestContainer = 0;  // container levels; 0 without containers
    std::set<std::string> names;
    std::set<std::string> guids;
};

// Goes depth first and adds to the same shape at each level. `level` is the level of the items in
// this container, so a container found directly under the root counts as depth 1.
void Measure(tessel::Container& container, std::uint32_t level, Shape& shape) {
    // GetNextItem gives an unlinked item after the last one, which ends the loop. An empty
    // container gives one at once.
    for (tessel::Item item = container.GetFirstItem(); item.IsLinked();
         item = container.GetNextItem(item)) {
        shape.names.insert(moxcore::utility::UTF16to8(item.GetName()));
        shape.guids.insert(item.GetGuid().ToString());
        if (item.GetType() == tessel::kItemTypeContainer) {
            ++shape.containers;
            shape.deepestContainer = std::max(shape.deepestContainer, level);
            tessel::Container children(item);
            Measure(children, level + 1, shape);
        } else {
            EXPECT_EQ(item.GetType(), tessel::kItemTypeSource);
            ++shape.sources;
        }
    }
}

// Writes the project and reads it back through the embedded server.
Shape MeasureGenerated(const GeneratorOptions& options) {
    // The directory has to outlive the open project, so it is declared first and destroyed last.
    tesseltest::TempDir dir;
    const auto file = dir.Write("g.kinemoproj", WritePropList(GenerateProject(options)));
    const tessel::Server server =
        tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    tessel::Project project = server.OpenProject(file);
    Shape shape;
    tessel::Item root = project.GetRootItem();
    tessel::Container top(root);
    // Must hold for a project of 0 items too: its root still has a container, only an empty one.
    EXPECT_TRUE(top.IsLinked());
    Measure(top, 1, shape);
    server.CloseProject(project);
    return shape;
}

// Numbers start at 1 and run separately for each kind: 2 sources and 1 container give "Comp 1",
// "Comp 2" and "Bin 1".
std::set<std::string> ExpectedNames(std::uint32_t sources, std::uint32_t containers) {
    std::set<std::string> names;
    for (std::uint32_t i = 1; i <= sources; ++i) {
        names.insert("Comp " + std::to_string(i));
    }
    for (std::uint32_t i = 1; i <= containers; ++i) {
        names.insert("Bin " + std::to_string(i));
    }
    return names;
}

TEST(ProjectGeneratorTest, SameOptionsGiveTheSameBytes) {
    const GeneratorOptions options{500, 40, 3, 7};
    const std::string first = WritePropList(GenerateProject(options));
    EXPECT_EQ(WritePropList(GenerateProject(options)), first);
    // Only the seed differs, so a difference in the bytes must come from it.
    GeneratorOptions otherSeed = options;
    otherSeed.seed = 8;
    EXPECT_NE(WritePropList(GenerateProject(otherSeed)), first);
}

TEST(ProjectGeneratorTest, ProjectsHaveTheAskedForShape) {
    // The item count includes the containers: 50 items with 5 containers leave 45 sources, and 10
    // with 10 leave none.
    const GeneratorOptions cases[] = {
        {0, 0, 1, 1},      {1, 0, 1, 1},      {10, 10, 1, 1},  {50, 5, 1, 2},
        {2000, 300, 4, 3}, {300, 100, 59, 4}, {1000, 0, 5, 5},
    };
    for (const GeneratorOptions& options : cases) {
        const std::string label = std::to_string(options.items) + " items, " +
                                  std::to_string(options.containers) + " containers, depth " +
                                  std::to_string(options.depth);
        const Shape shape = MeasureGenerated(options);
        EXPECT_EQ(shape.containers, options.containers) << label;
        EXPECT_EQ(shape.sources, options.items - options.containers) << label;
        // The depth is an upper limit. With 1000 items and no containers the deepest level is 0,
        // although 5 is allowed.
        EXPECT_LE(shape.deepestContainer, options.depth) << label;
        EXPECT_EQ(shape.names,
                  ExpectedNames(options.items - options.containers, options.containers))
            << label;
        EXPECT_EQ(shape.guids.size(), options.items) << label << ": guids must be distinct";
    }
}

TEST(ProjectGeneratorTest, ManyContainersNestToTheFullDepth) {
    // 300 containers are enough to reach all 4 allowed levels; the next line shows that a limit of
    // 1 keeps 5 containers side by side.
    EXPECT_EQ(MeasureGenerated({2000, 300, 4, 3}).deepestContainer, 4u);
    EXPECT_EQ(MeasureGenerated({50, 5, 1, 2}).deepestContainer, 1u);
}

TEST(ProjectGeneratorTest, BadOptionsThrowError) {
    // In order: more containers than items, a depth of 0, a depth of 60 where 59 is accepted
    // above, and too many items.
    const GeneratorOptions cases[] = {
        {5, 6, 1, 1},
        {5, 1, 0, 1},
        {5, 1, 60, 1},
        {4'000'001, 0, 1, 1},
    };
    for (const GeneratorOptions& options : cases) {
        EXPECT_THROW(GenerateProject(options), moxcore::utility::Error)
            << options.items << " " << options.containers << " " << options.depth;
    }
}

}  // namespace
