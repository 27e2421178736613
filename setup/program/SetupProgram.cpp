// The program setup: the installer's run on the command line it was given.
//
//   setup /q                  quiet install of what the setup INFs beside it offer
//   setup /q /r "QDL Trace"   quiet removal of one installed product
//
// The arguments are joined into one command line with blanks; an argument
// that holds a blank and no double quote is put in double quotes, so that
// `setup /q /r "QDL Trace"` names the product as the installer expects.
#include <string>

#include "SetupStart.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.find_first_of(" \t") != std::string::npos && arg.find('"') == std::string::npos) arg = "\"" + arg + "\"";
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += arg;
    }
    return ls::setup::SetupMain(commandLine.c_str());
}
