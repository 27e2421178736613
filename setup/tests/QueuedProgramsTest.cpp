// The programs an install queues for later (RunPost lines for the end of the
// run, an update's lines deferred to the system's run-once key) are written
// to their store as one checked change each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "ProductP.h"
#include "QuietRuns.h"
#include "SetupWorld.h"

using namespace ls::setup;
using namespace product_p;

// A program queued for the end of the run (RunPost) or deferred to the
// system's run-once key whose store write fails: the product fails naming
// the key, the program is not queued and does not run, and no record says
// the product is installed.
TEST(QueuedPrograms, AProgramWhoseStoreWriteFailsFailsItsProduct) {
    if (!ls::test::CanActAsOtherUser()) GTEST_SKIP() << "only root may act as other users";
    const std::string registry = "Fehler beim \xDC"
                                 "bertragen in die Registry: HKEY_LOCAL_MACHINE\\";
    struct Case {
        const char* name;
        const char* key; // below HKEY_LOCAL_MACHINE, made and then not to be written
        bool update;     // an update with its file held: its programs deferred
    };
    const Case cases[] = {
        {"the setup RunOnce queue", "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\RunOnce", false},
        {"the system's run-once key", "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        const std::string post = "RunPost = \"§LS_TEST_CHILD§ log §LS_TEST_LOG§ post\", , INFINITE\n";
        std::unique_ptr<InUse> held;
        if (c.update) {
            WriteProduct();
            WriteSetupFiles("1=P.inf\n");
            ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
            held.reset(new InUse("C:\\QDL\\P\\P.bin"));
        }
        WriteProduct("P", "", post);
        WriteSetupFiles("1=P.inf\n");
        if (c.update) SetVersion("1.1", "P 1.1");
        ASSERT_TRUE(SetRegString(kLocalMachine, c.key, "Other", "kept"));
        const std::string folder = Folder(world, c.key);
        EXPECT_EQ(QuietAsUser(world, "/q", [&] { ASSERT_EQ(::chmod(folder.c_str(), 0555), 0); }), 1);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(Summary(world).substr(0, Summary(world).find(';')),
                  "setup: fehlgeschlagen: P (" + registry + c.key + ")");
        EXPECT_EQ(world.Log(), "");
        EXPECT_EQ(SetupWorld::Value(c.key, "Other"), "kept");
        EXPECT_EQ(SetupWorld::Value(c.key, "0"), "<none>");
        EXPECT_EQ(SetupWorld::Value(c.key, "00P"), "<none>");
        EXPECT_FALSE(SetupWorld::KeyExists(Record()));
    }
}
