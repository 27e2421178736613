// The program setup: the installer's run on the command line it was given,
// its windows drawn by the Qt back end; a quiet run draws none.
//
//   setup                     the wizard over the full-screen background
//   setup /q                  quiet install of what the setup INFs beside it offer
//   setup /q /r "QDL Trace"   quiet removal of one installed product
//   setup /q /r"QDL Trace"    the same
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "QtBackend.h"
#include "SetupStart.h"

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");   // what it writes to the terminal follows the locale's character set
    const std::string given = ls::setup::JoinArguments(argc, argv);
    std::unique_ptr<ls::ui::qt::QtBackend> backend;
    if (!ls::setup::QuietSwitch(given.c_str())) {
        if (!ls::ui::qt::QtBackend::HasDisplay()) {
            std::fprintf(stderr, "setup needs a display for its wizard; run it with /q, or as: xvfb-run %s\n", argv[0]);
            return 1;
        }
        backend = std::make_unique<ls::ui::qt::QtBackend>(argc, argv);   // takes Qt's own options out of argv
    }
    const std::string commandLine = ls::setup::JoinArguments(argc, argv);
    return ls::setup::SetupMain(commandLine.c_str());
}
