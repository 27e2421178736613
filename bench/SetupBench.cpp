// Quiet runs of the installer over thousands of products: the first
// install, the same install again (every product installed already), and
// the removal of all of them (/r /MARKALL). Each product copies one small
// file, writes its SetupPath with AddReg and deletes its file when removed.
// Three layouts: one INF per product, and one INF naming every product, the
// products' folders side by side in C:\Programme\QDL; and one INF per
// product with the folders spread over 64 folders below it. Each case builds
// a fresh world below a temporary folder and times the one run it is named
// after; the trace goes nowhere.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "TempFiles.h"
#include "VirtualDrives.h"
#include "Windows.h"

namespace {

enum Layout { kInfPerProduct = 0, kOneInf = 1, kSpreadFolders = 2 };
enum Step { kInstall = 0, kInstallAgain = 1, kRemoveAll = 2 };

void Discard(const char*, void*) {}

std::string Name(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "P%04d", n);
    return text;
}

// One product's Install line and sections.
std::string ProductSections(int n, Layout layout, std::string& installLine) {
    const std::string p = Name(n);
    const std::string folder = layout == kSpreadFolders ? "G" + std::to_string(n % 64) + "\\" + p : p;
    installLine =
        "Install = " + p + ".Install,, \"Product " + p + "\", 1.0.0.0, Programme\\QDL\\" + folder + ", DISK1,, 0x1\n";
    return "[" + p + ".Install]\nCopyFiles = " + p + ".Files\nAddReg = " + p + ".Reg\nUninstall = " + p + ".Remove\n[" +
           p + ".Remove]\nDelFiles = " + p + ".Files\n[" + p + ".Files]\n" + p + ".bin\n[" + p +
           ".Reg]\nHKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\Product " + p +
           ", SetupPath, , %1%\n";
}

void WriteDrivePath(const std::string& drivePath, const std::string& text) {
    const std::string host = ls::platform::ToHostPath(drivePath);
    ls::platform::MakeDirectories(drivePath.substr(0, drivePath.find_last_of('\\')));
    ls::test::WriteFile(host, ls::test::Bytes(text.begin(), text.end()));
}

// A world with the installer in D:\SETUP and the products' INFs and files.
class World {
public:
    World(int products, Layout layout) {
        ::setenv("LINESCOPE_DRIVES_ROOT", dir_.File("drives").c_str(), 1);
        ::setenv("LINESCOPE_REGISTRY_ROOT", dir_.File("registry").c_str(), 1);
        ::unsetenv("TEMP");
        ls::platform::ResetDrives();
        ls::setup::SetDebugSink(&Discard, nullptr);
        ls::setup::SetModulePath("D:\\SETUP\\setup");
        const std::string version = "[Version]\nSignature=\"$Chicago$\"\n";
        std::string lines, sections, dirs;
        for (int n = 0; n < products; ++n) {
            std::string line;
            const std::string body = ProductSections(n, layout, line);
            WriteDrivePath("D:\\SETUP\\DISK1\\" + Name(n) + ".bin", "program " + Name(n) + "\n");
            const std::string dir = Name(n) + ".Files = 32768\n";
            if (layout != kOneInf) {
                WriteDrivePath("D:\\SETUP\\" + Name(n) + ".inf",
                               version + "[AppSetup]\n" + line + body + "[DestinationDirs]\n" + dir);
            } else {
                lines += line;
                sections += body;
                dirs += dir;
            }
        }
        if (layout == kOneInf)
            WriteDrivePath("D:\\SETUP\\all.inf",
                           version + "[AppSetup]\n" + lines + sections + "[DestinationDirs]\n" + dirs);
        WriteDrivePath("D:\\SETUP\\setup", "the installer\n");
    }
    ~World() {
        ls::setup::SetModulePath(nullptr);
        ls::setup::SetDebugSink(nullptr, nullptr);
        ls::setup::ResetRun();
        ::unsetenv("LINESCOPE_DRIVES_ROOT");
        ::unsetenv("LINESCOPE_REGISTRY_ROOT");
        ls::platform::ResetDrives();
    }
    // One quiet run of setup on the command line; its exit code.
    static int Setup(const char* commandLine) {
        ls::setup::ResetRun();
        const int code = ls::setup::SetupMain(commandLine);
        ls::ui::ResetThreadQueue();
        return code;
    }

private:
    ls::test::TempDir dir_;
};

void BM_Products(benchmark::State& state) {
    const int products = int(state.range(0));
    const auto layout = Layout(state.range(1));
    const auto step = Step(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(products, layout);
        const bool ready = step == kInstall || World::Setup("/q") == 0;
        state.ResumeTiming();
        const int code = ready ? World::Setup(step == kRemoveAll ? "/q /r /MARKALL" : "/q") : -1;
        state.PauseTiming();
        world.reset(); // untimed
        state.ResumeTiming();
        if (code != 0) {
            state.SkipWithError(ready ? "the run failed" : "the first install failed");
            break;
        }
    }
    state.counters["products"] = products;
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

void Cases(benchmark::internal::Benchmark* b) {
    for (const int products : {100, 200, 500, 1000, 2000, 4000})
        for (const int layout : {kInfPerProduct, kOneInf, kSpreadFolders})
            for (const int step : {kInstall, kInstallAgain, kRemoveAll}) b->Args({products, layout, step});
}

} // namespace

// Arguments: products, layout (0 one INF per product, 1 one INF, 2 one INF
// per product with the folders spread), step (0 install, 1 install again,
// 2 remove all). --benchmark_filter picks the sizes, e.g. 'Products/1000/'.
BENCHMARK(BM_Products)
    ->Name("Setup/Products")
    ->ArgNames({"", "layout", "step"})
    ->Apply(Cases)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
