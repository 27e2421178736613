#pragma once
#include <cstdint>

#include "Resources.h"
#include "Settings.h"
#include "UiTypes.h"

// The windows the main window opens that are not its own: the
// configuration wizard, the program options, printing and the splash logo.
// The main window calls them through this interface; RecorderCompanions
// are the program's own, tests put fakes in.
namespace ls::recorder {

class CompanionWindows {
public:
    virtual ~CompanionWindows() = default;
    // The configuration wizard (parent none at start-up); non-zero when it
    // finished and the settings are to be written.
    virtual int RunSetupWizard(ls::ui::WindowHandle parent) = 0;
    // The options sheet; non-zero when the user confirmed.
    virtual int RunProgramOptions(ls::ui::WindowHandle parent) = 0;
    // Prints the text file with the body face; 1 when printed or cancelled,
    // 0 on failure.
    virtual int PrintTextFile(ls::ui::WindowHandle owner, const char* path, const char* bodyFace) = 0;
    // 0 shown; 1 could not be shown; 2 no such bitmap; 3 one is up already.
    virtual int ShowSplashLogo(const ls::ui::BitmapTemplate* bitmap, unsigned displayMs, unsigned flags) = 0;
};

// The configuration wizard and the program options on the program's
// settings (the wizard's registry is the user's), printing (PrintText.h)
// and the splash logo (SplashLogo.h).
class RecorderCompanions : public CompanionWindows {
public:
    explicit RecorderCompanions(RecorderSettings* settings) : settings_(settings) {}
    int RunSetupWizard(ls::ui::WindowHandle parent) override;
    int RunProgramOptions(ls::ui::WindowHandle parent) override;
    int PrintTextFile(ls::ui::WindowHandle owner, const char* path, const char* bodyFace) override;
    int ShowSplashLogo(const ls::ui::BitmapTemplate* bitmap, unsigned displayMs, unsigned flags) override;

private:
    RecorderSettings* settings_;
};

} // namespace ls::recorder
