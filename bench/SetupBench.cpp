// Quiet runs of the installer over thousands of products: the first
// install, the same install again (every product installed already), and
// the removal of all of them (/r /MARKALL). Each product copies one small
// file, writes its SetupPath with AddReg and deletes its file when removed.
// Three layouts: one INF per product, and one INF naming every product, the
// products' folders side by side in C:\Programme\QDL; and one INF per
// product with the folders spread over 64 folders below it. Each case builds
// a fresh world below a temporary folder and times the one run it is named
// after; the trace goes nowhere. The include chain installs one product
// whose INF includes another file, that one the next and so on: setup INFs
// (each read by the catalogue in turn, with the rest of the chain), or
// "*.inc" files that only the first reads. The ladder is that chain of
// INFs with one more include in each, of a file they all share; in its
// string-named form each INF names both through strings of its own, in a
// third form every INF offers a product of its own (only the first is
// selected and installed). The files case installs one product of many
// files, with every file, folder and record on the disk before the run
// goes on (as the installer does), and without: its syncs made to do
// nothing, to show what they cost (the temporary folder should lie on a
// real disk, not a tmpfs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "FolderFiles.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "TempFiles.h"
#include "Windows.h"

// The syncs of the installer (Durable.h) go through these: with
// gSyncs false they do nothing.
namespace {
bool gSyncs = true;
}
extern "C" int fsync(int fd) { return gSyncs ? int(::syscall(SYS_fsync, fd)) : 0; }
extern "C" int fdatasync(int fd) { return gSyncs ? int(::syscall(SYS_fdatasync, fd)) : 0; }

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
    // Appended, not "G" + a temporary: GCC 12 warns of an overlap there (-Wrestrict) that cannot be.
    const std::string folder =
        layout == kSpreadFolders ? std::string("G").append(std::to_string(n % 64) + "\\" + p) : p;
    installLine =
        "Install = " + p + ".Install,, \"Product " + p + "\", 1.0.0.0, Programme\\QDL\\" + folder + ", DISK1,, 0x1\n";
    return "[" + p + ".Install]\nCopyFiles = " + p + ".Files\nAddReg = " + p + ".Reg\nUninstall = " + p + ".Remove\n[" +
           p + ".Remove]\nDelFiles = " + p + ".Files\n[" + p + ".Files]\n" + p + ".bin\n[" + p +
           ".Reg]\nHKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\Product " + p +
           ", SetupPath, , %1%\n";
}

// "c0042.inf" for ('c', 42, "inf").
std::string Numbered(char prefix, int n, const char* extension) {
    char name[24];
    std::snprintf(name, sizeof name, "%c%04d.%s", prefix, n, extension);
    return name;
}

void WriteDrivePath(const std::string& drivePath, const std::string& text) {
    const std::string host = ls::platform::ToHostPath(drivePath);
    ls::platform::MakeDirectories(drivePath.substr(0, drivePath.find_last_of('\\')));
    ls::test::WriteFile(host, ls::test::Bytes(text.begin(), text.end()));
}

// A world with the installer in D:\SETUP, empty until filled.
class World {
public:
    World() {
        ::setenv("LINESCOPE_DRIVES_ROOT", dir_.File("drives").c_str(), 1);
        ::setenv("LINESCOPE_REGISTRY_ROOT", dir_.File("registry").c_str(), 1);
        ::unsetenv("TEMP");
        ls::platform::ResetDrives();
        ls::setup::SetDebugSink(&Discard, nullptr);
        ls::setup::SetModulePath("D:\\SETUP\\setup");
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
    // The products' INFs and files.
    void AddProducts(int products, Layout layout) {
        std::string lines, sections, dirs;
        for (int n = 0; n < products; ++n) {
            std::string line;
            const std::string body = ProductSections(n, layout, line);
            WriteDrivePath("D:\\SETUP\\DISK1\\" + Name(n) + ".bin", "program " + Name(n) + "\n");
            const std::string dir = Name(n) + ".Files = 32768\n";
            if (layout != kOneInf) {
                WriteDrivePath("D:\\SETUP\\" + Name(n) + ".inf",
                               kVersion + "[AppSetup]\n" + line + body + "[DestinationDirs]\n" + dir);
            } else {
                lines += line;
                sections += body;
                dirs += dir;
            }
        }
        if (layout == kOneInf)
            WriteDrivePath("D:\\SETUP\\all.inf",
                           kVersion + "[AppSetup]\n" + lines + sections + "[DestinationDirs]\n" + dirs);
    }
    // One product of `files` files.
    void AddFiles(int count) {
        std::string list;
        for (int n = 0; n < count; ++n) {
            const std::string file = Numbered('f', n, "bin");
            WriteDrivePath("D:\\SETUP\\DISK1\\" + file, "file " + file + "\n");
            list += file + "\n";
        }
        std::string line;
        std::string body = ProductSections(0, kInfPerProduct, line);
        const std::string files = '[' + Name(0) + ".Files]\n";
        body.insert(body.find(files) + files.size(), list); // the product's own file and these
        WriteDrivePath("D:\\SETUP\\" + Name(0) + ".inf",
                       kVersion + "[AppSetup]\n" + line + body + "[DestinationDirs]\n" + Name(0) + ".Files = 32768\n");
        WriteDrivePath("D:\\SETUP\\DISK1\\" + Name(0) + ".bin", "program " + Name(0) + "\n");
    }
    // A chain of `length` files, each of which includes the next; the
    // first, an INF, names one product.
    void AddChain(int length, bool infs) {
        auto file = [infs](int n) { return Numbered('c', n, n == 0 || infs ? "inf" : "inc"); };
        std::string line;
        const std::string body = ProductSections(0, kInfPerProduct, line);
        WriteDrivePath("D:\\SETUP\\DISK1\\" + Name(0) + ".bin", "program " + Name(0) + "\n");
        for (int n = 0; n < length; ++n) {
            std::string text = kVersion;
            if (n + 1 < length) text += "[Includes]\nInclude = " + file(n + 1) + "\n";
            if (n == 0) text += "[AppSetup]\n" + line + body + "[DestinationDirs]\n" + Name(0) + ".Files = 32768\n";
            WriteDrivePath("D:\\SETUP\\" + file(n), text);
        }
    }
    // A ladder of `length` INFs: each includes the next and common.inc (by
    // name, or through its strings: the next by a key of its own, the
    // shared file by a key every INF defines alike); the first names one
    // product, and with `everyRung` each of the others one more, not
    // selected.
    void AddLadder(int length, bool strings, bool everyRung) {
        auto file = [](int n) { return Numbered('a', n, "inf"); };
        std::string line;
        const std::string body = ProductSections(0, kInfPerProduct, line);
        WriteDrivePath("D:\\SETUP\\DISK1\\" + Name(0) + ".bin", "program " + Name(0) + "\n");
        WriteDrivePath("D:\\SETUP\\common.inc", kVersion + "[Strings]\nmaker = QDL\n");
        for (int n = 0; n < length; ++n) {
            std::string text = kVersion;
            const std::string next = std::to_string(n + 1);
            if (strings) {
                text += "[Strings]\ncommon = common.inc\n";
                if (n + 1 < length) text += "next" + next + " = " + file(n + 1) + "\n";
                text += "[Includes]\n";
                if (n + 1 < length) text += "Include = %next" + next + "%\n";
                text += "Include = %common%\n";
            } else {
                text += "[Includes]\n";
                if (n + 1 < length) text += "Include = " + file(n + 1) + "\n";
                text += "Include = common.inc\n";
            }
            if (n == 0) text += "[AppSetup]\n" + line + body + "[DestinationDirs]\n" + Name(0) + ".Files = 32768\n";
            else if (everyRung)
                text += "[AppSetup]\nInstall = " + Name(n) + ".Install,, \"Product " + Name(n) +
                        "\", 1.0.0.0, Programme\\QDL\\" + Name(n) + ", DISK1,, 0x0\n";
            WriteDrivePath("D:\\SETUP\\" + file(n), text);
        }
    }
    // One quiet run of setup on the command line; its exit code.
    static int Setup(const char* commandLine) {
        ls::setup::ResetRun();
        const int code = ls::setup::SetupMain(commandLine);
        ls::ui::ResetThreadQueue();
        return code;
    }

private:
    static inline const std::string kVersion = "[Version]\nSignature=\"$Chicago$\"\n";
    ls::test::TempDir dir_;
};

void BM_Products(benchmark::State& state) {
    const int products = int(state.range(0));
    const auto layout = Layout(state.range(1));
    const auto step = Step(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->AddProducts(products, layout);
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

// One install over the files that `add` writes: (world, files, second argument).
template <typename Add> void BM_Includes(benchmark::State& state, Add add) {
    const int length = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        add(*world, length, state.range(1));
        state.ResumeTiming();
        const int code = World::Setup("/q");
        state.PauseTiming();
        world.reset(); // untimed
        state.ResumeTiming();
        if (code != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    state.counters["files"] = length;
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

// One install of a product of many files, with and without the syncs.
void BM_Files(benchmark::State& state) {
    gSyncs = state.range(1) != 0;
    BM_Includes(state, [](World& w, int files, int64_t) { w.AddFiles(files); });
    gSyncs = true;
}

void BM_IncludeChain(benchmark::State& state) {
    BM_Includes(state, [](World& w, int length, int64_t kind) { w.AddChain(length, kind == 0); });
}
void BM_IncludeLadder(benchmark::State& state) {
    BM_Includes(state, [](World& w, int length, int64_t kind) { w.AddLadder(length, kind == 1, kind == 2); });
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

// Arguments: the product's files, the syncs (1 as the installer makes
// them, 0 doing nothing).
BENCHMARK(BM_Files)
    ->Name("Setup/Files")
    ->ArgNames({"", "synced"})
    ->ArgsProduct({{250, 500, 1000, 2000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Arguments: the files of the chain, their kind (0 setup INFs, 1 "*.inc"
// after the first INF).
BENCHMARK(BM_IncludeChain)
    ->Name("Setup/IncludeChain")
    ->ArgNames({"", "inc"})
    ->ArgsProduct({{500, 1000, 2000, 5000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Arguments: the INFs of the ladder, its form (0 includes by name, 1
// through strings, 2 by name with a product in every INF).
BENCHMARK(BM_IncludeLadder)
    ->Name("Setup/IncludeLadder")
    ->ArgNames({"", "form"})
    ->ArgsProduct({{500, 1000, 2000, 5000}, {0, 1, 2}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
