#pragma once
// The Qt back end of a test: drawn offscreen unless the caller names a
// platform (QT_QPA_PLATFORM), with a program's name as its command line.
// For the tests that link the Qt back end (ls_ui_qt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EnvValue.h"
#include "QtBackend.h"
#include "TempFiles.h"

namespace ls::test {

struct QtApplication {
    explicit QtApplication(const char* program = "tests") : name(program) {}

    // Before the back end is made.
    bool offscreen = ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    std::string name;
    int argc = 1;
    char* argv[2] = {name.data(), nullptr};
    ls::ui::qt::QtBackend qt{argc, argv};
};

// Qt makes a runtime folder in the temporary folder where XDG_RUNTIME_DIR
// names none, and leaves it there. A binary of Qt tests gives it one of its
// own for its whole run, which goes at the end; a death test's child takes
// its parent's from the environment.
class QtRuntimeFolder : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("XDG_RUNTIME_DIR")) return;
        folder_ = std::make_unique<TempDir>();
        value_ = std::make_unique<EnvValue>("XDG_RUNTIME_DIR", folder_->Path());
    }
    void TearDown() override {
        value_.reset();
        folder_.reset();
    }

private:
    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<EnvValue> value_;
};
inline ::testing::Environment* const kQtRuntimeFolder = ::testing::AddGlobalTestEnvironment(new QtRuntimeFolder);

} // namespace ls::test
