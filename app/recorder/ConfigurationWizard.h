#pragma once
#include <cstdint>

#include "Registry.h"
#include "Settings.h"
#include "Windows.h"

// The configuration wizard: the program's language, the kind of trace
// connection, the remote trace service's address and port, the CAPI device
// and the remote login, in a wizard sheet of up to six pages over a working
// copy of those values; the settings change only when it finishes. When the
// installer has left its registry interface (the environment variable
// _REGINTERFACE_ naming a key below HKEY_LOCAL_MACHINE), the device and the
// language come from there and nothing is shown.
namespace ls::recorder {

// The wizard's working copy.
struct WizardValues {
    uint8_t languageIndex = 0;   // 0 German, 1 English
    uint16_t connectionType = 1; // 1 to 5
    uint16_t port = kDefaultPort;
    char ipAddress[100] = "";
    char deviceName[64] = ""; // the device path without "\\.\"; "Auto" or empty for none
    char userName[80] = "";
    char password[80] = "";
    char unattended[16] = ""; // "Standard" after the unattended variant
};

class SetupWizard {
public:
    // The registry holds the CAPI devices and the installer's interface key.
    SetupWizard(RecorderSettings& settings, const ls::platform::Registry& registry);

    // Fills the working copy from the settings, reads the installer's
    // interface, and shows the sheet modally unless that ran (then 1).
    // Otherwise the sheet's result: non-zero when it was finished (the
    // caller writes the settings), 0 when cancelled or not shown.
    int RunSetupWizard(ls::ui::WindowHandle parent);
    // Writes the working copy into the settings.
    void ApplyWizardSettings();
    // The unattended variant: when _REGINTERFACE_ names a key that opens,
    // takes CapiDeviceName and InstallLanguage from it and applies the
    // working copy.
    void ReadInstallInterface();

    const WizardValues& Values() const { return values_; }

private:
    struct Pages;
    RecorderSettings& settings_;
    const ls::platform::Registry& registry_;
    WizardValues values_;
};

} // namespace ls::recorder
