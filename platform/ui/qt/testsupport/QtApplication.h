#pragma once
// The Qt back end of a test: drawn offscreen unless the caller names a
// platform (QT_QPA_PLATFORM), with a program's name as its command line.
// For the tests that link the Qt back end's test support
// (ls_ui_qt_testsupport). Qt's runtime folder is the one the test binary's
// main gives every test (TestEnvironment.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QtTestBackend.h"

namespace ls::test {

struct QtApplication {
    explicit QtApplication(const char* program = "tests") : name(program) {}

    // Before the back end is made.
    bool offscreen = ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    std::string name;
    int argc = 1;
    char* argv[2] = {name.data(), nullptr};
    ls::ui::qt::QtTestBackend qt{argc, argv};
};

} // namespace ls::test
