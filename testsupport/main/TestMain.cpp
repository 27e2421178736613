// The main of every test binary: the environment settled before the first
// test (TestEnvironment.h), then GoogleTest's run, then the run's folder
// removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "TestEnvironment.h"

int main(int argc, char** argv) {
    // GoogleTest starts a death test's child as the binary again, with this flag.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) deathTestChild = true;
    ls::test::SettleTestEnvironment(deathTestChild);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ls::test::EndTestEnvironment();
    return result;
}
