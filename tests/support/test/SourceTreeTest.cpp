// Files of the source tree: found with or without TESSEL_SOURCE_DIR, and a missing one fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/ScopedEnvironmentVariable.h"
#include "support/SourceTree.h"

namespace {

using testsupport::ReadSourceFile;
using testsupport::ScopedEnvironmentVariable;

TEST(SourceTreeTest, ALayoutIsFoundThroughTheVariableAndWithoutIt) {
    const std::string layout = "dialogs/layouts/SELECTCOMPDLOG.xml";
    const std::string throughVariable = ReadSourceFile(layout);
    EXPECT_TRUE(throughVariable.starts_with("<?xml")) << throughVariable.substr(0, 40);
    // The override lasts until the end of the test, so the read through the variable has to come
    // before it. Comparing the two texts shows that both ways lead to the same content.
    ScopedEnvironmentVariable unset("TESSEL_SOURCE_DIR", "");
    EXPECT_EQ(ReadSourceFile(layout), throughVariable) << "the built-in source path differs";
}

TEST(SourceTreeTest, AMissingFileThrowsNamingIt) {
    // The second path is a folder, which exists but has no text to read, so a check for existence
    // alone would not be enough.
    for (const char* missing : {"dialogs/layouts/NOSUCHDLOG.xml", "dialogs/layouts"}) {
        try {
            ReadSourceFile(missing);
            ADD_FAILURE() << missing << " was read";
        } catch (const std::runtime_error& error) {
            // The message must contain the path just as the caller gave it.
            EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
        }
    }
}

}  // namespace
