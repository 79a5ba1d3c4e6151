// The main of every test binary: gtest and gmock as usual, with the process-wide state reset
// around each test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ProcessStateReset.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    // The listener list owns what is appended to it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::ProcessStateReset);
    return RUN_ALL_TESTS();
}
