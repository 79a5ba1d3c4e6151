#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// Puts every process-wide object of the libraries back to its starting state after each test
// (its fixture destroyed), so that no test sees what another left behind: the localiser's
// table, the fault rules and their call counters, the alert presenter and the alert log, the
// current display backend, the file browser's default roots and the image cache. The test main
// installs it; a test sets what it needs and leaves the clearing to it.
//
// Nothing is reset before a test: the first test of a process finds the state as the process
// started, rules from TESSEL_FAULTS included, which the re-run child of a death test relies
// on. Since every test ends with a reset, these objects are set per test (fixture or body),
// never in SetUpTestSuite.
class ProcessStateReset : public ::testing::EmptyTestEventListener {
public:
    // The reset itself, also for a test that must start afresh in the middle.
    static void ResetAll();

    void OnTestEnd(const ::testing::TestInfo&) override;
};

}  // namespace testsupport
