// An install whose drives are full: the summary says so with the system's
// reason, where a copy or an ini file fails on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProductP.h"
#include "QuietRuns.h"
#include "SetupWorld.h"
#include "SmallDisk.h"

using namespace ls::setup;
using namespace product_p;
using ls::test::SmallDisk;

namespace {

constexpr const char* kFull = ": 0x00000070(112) - There is not enough space on the disk.";

// Product P on drives of the small disk, its target folders made: with
// `copied`, its file is in the target already (the same file, so that the
// copy is skipped), and the first write of the install is its ini file.
int InstallOnFullDisk(SmallDisk& disk, bool copied, const std::string& expected) {
    // Only a full file system gives ENOSPC; the file-size limit gives EFBIG.
    if (disk.GetKind() != SmallDisk::Kind::kTmpfs) return ls::test::kNotOnThisDisk;
    SetupWorld world;
    ::setenv("LINESCOPE_DRIVES_ROOT", disk.File("drives").c_str(), 1);
    ls::platform::ResetDrives();
    ls::platform::MakeDirectories("D:\\SETUP");
    WriteProduct();
    WriteSetupFiles("1=P.inf\n");
    for (const char* folder : {"C:\\QDL\\P", "C:\\QDL\\Conf"}) ls::platform::MakeDirectories(folder);
    if (copied) SetupWorld::Write("C:\\QDL\\P\\P.bin", "P");
    disk.Fill();
    EXPECT_EQ(Quiet("/q"), 1);
    EXPECT_EQ(Summary(world), expected);
    disk.Clear();
    EXPECT_EQ(Quiet("/q"), 0);
    EXPECT_EQ(Summary(world), "setup: installiert: P 1.0");
    return ::testing::Test::HasFailure() ? 1 : 0;
}

} // namespace

// The copy that fails on the full disk names the file and the reason; so
// does the ini file (an install names it only then, as a removal always
// does). Once there is room again the next install finishes.
TEST(FullDisk, TheSummarySaysTheDiskIsFull) {
    const struct {
        const char* name;
        bool copied;
        std::string summary;
    } cases[] = {
        {"a copy", false,
         std::string("setup: fehlgeschlagen: P (Fehler beim Abarbeiten der Dateiliste: ") + "C:\\QDL\\P\\P.bin" +
             kFull + ")"},
        {"an ini file", true,
         std::string("setup: fehlgeschlagen: P (Fehler beim Zugriff auf die Datei ") + "C:\\QDL\\Conf\\P.ini" + kFull +
             ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = ls::test::RunOnSmallDisk(
            1 << 20, [&c](SmallDisk& disk) { return InstallOnFullDisk(disk, c.copied, c.summary); });
        if (status == ls::test::kNotOnThisDisk) GTEST_SKIP() << "no tmpfs can be mounted here to fill";
        EXPECT_EQ(status, 0);
    }
}
