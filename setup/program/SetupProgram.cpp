// The program setup: the installer's run on the command line it was given,
// its windows drawn by the Qt back end; a quiet run draws none.
//
//   setup                     the install wizard over the full-screen background,
//                             for what the setup INFs beside it offer
//   setup /r                  the uninstall wizard
//   setup /q                  quiet install (no window, no display needed)
//   setup /q /r "QDL Trace"   quiet removal of one installed product
//   setup /q /r"QDL Trace"    the same
#include <clocale>
#include <cstdio>
#include <string>

#include "QtBackend.h"
#include "SetupStart.h"
#include "SetupWizard.h"

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, ""); // what it writes to the terminal follows the locale's character set
    ls::setup::SetWizards(&ls::setup::RunInstallWizard, &ls::setup::RunUninstallWizard);
    const std::string commandLine = ls::setup::JoinArguments(argc, argv);
    if (ls::setup::QuietSwitch(commandLine.c_str())) return ls::setup::SetupMain(commandLine.c_str());
    if (!ls::ui::qt::QtBackend::HasDisplay()) {
        // An interactive run that cannot show its wizard ends as a cancelled one.
        std::fprintf(stderr, "setup shows its wizard on a display; without one, run it as: xvfb-run -a %s%s%s\n",
                     argv[0], commandLine.empty() ? "" : " ", commandLine.c_str());
        return 1;
    }
    ls::ui::qt::QtBackend backend(argc, argv); // takes Qt's own options out of argv
    return ls::setup::SetupMain(ls::setup::JoinArguments(argc, argv).c_str());
}
