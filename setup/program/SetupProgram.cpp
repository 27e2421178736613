// The program setup: the installer's run on the command line it was given.
//
//   setup /q                  quiet install of what the setup INFs beside it offer
//   setup /q /r "QDL Trace"   quiet removal of one installed product
//   setup /q /r"QDL Trace"    the same
#include <clocale>
#include <string>

#include "SetupStart.h"

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");   // what it writes to the terminal follows the locale's character set
    const std::string commandLine = ls::setup::JoinArguments(argc, argv);
    return ls::setup::SetupMain(commandLine.c_str());
}
