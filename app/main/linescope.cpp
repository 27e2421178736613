// The recorder program linescope: the Qt back end of the window layer, the
// program's trace sources (the local link on the link library linked into
// the program), and the start-up.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramSources.h"
#include "QipcCalls.h"
#include "QtBackend.h"
#include "StartUp.h"

int main(int argc, char** argv) {
    if (!ls::ui::qt::QtBackend::HasDisplay()) {
        std::fprintf(stderr, "linescope needs a display; without one, run it as: xvfb-run %s\n", argv[0]);
        return 1;
    }
    std::setlocale(LC_TIME, "");               // the status bar's date and time in the user's formats
    ls::ui::qt::QtBackend backend(argc, argv); // takes Qt's own options out of argv
    ls::recorder::ProgramSources sources(ls::service::LinkedQipcCalls());
    ls::recorder::StartUpEnvironment environment;
    environment.args.assign(argv + 1, argv + argc);
    environment.sources = &sources;
    return ls::recorder::RunRecorder(environment);
}
