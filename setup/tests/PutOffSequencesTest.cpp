// Seeded random sequences of installs, updates and removals of two products
// while their files are held and let go, each with a program queued for the
// end of its install: whatever was put off on the way, what the runs said
// is what there is. LS_SEED=<n> replays one sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "IpcSync.h"
#include "PendingOperations.h"
#include "ProductP.h"
#include "QuietRuns.h"
#include "ReadBack.h"
#include "SetupWorld.h"

using namespace ls::setup;
using namespace product_p;
namespace pf = ls::platform;

namespace {

// P in a version (its file says which), with a program at the end of its
// install that logs "post".
void OfferP(const std::string& version) {
    WriteProduct("P", "", "RunPost = \"§LS_TEST_CHILD§ log §LS_TEST_LOG§ post\", , INFINITE\n");
    SetVersion(version, "P " + version);
}

// Every path the summary names as waiting for the restart is named by an
// operation still listed.
void ExpectWaitsListed(const std::string& summary) {
    const std::string label = "Neustart erforderlich: ";
    const size_t at = summary.find(label);
    if (at == std::string::npos) return;
    std::vector<std::string> listed;
    for (const pf::PendingOperation& op : ls::test::PendingList()) {
        listed.push_back(op.from);
        listed.push_back(op.to);
    }
    std::string rest = summary.substr(at + label.size());
    rest = rest.substr(0, rest.find(';'));
    for (size_t start = 0; start <= rest.size();) {
        const size_t comma = rest.find(", ", start);
        const std::string waiting = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool named = false;
        for (const std::string& l : listed) named = named || pf::FoldCase(l) == pf::FoldCase(waiting);
        EXPECT_TRUE(named) << waiting << " in " << summary;
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
}

size_t Posts(const SetupWorld& world) {
    size_t n = 0;
    const std::string log = world.Log();
    for (size_t at = 0; (at = log.find("post\n", at)) != std::string::npos; at += 5) ++n;
    return n;
}

} // namespace

TEST(PutOffSequences, WhatTheRunsSaidIsWhatThereIs) {
    int first = 0, last = 39;
    if (const char* seed = std::getenv("LS_SEED")) first = last = std::atoi(seed);
    // What the sequences met on the way, that they are seen to hold what was put off.
    const std::vector<std::string> roads = {": installed again, taken back", ": its target removed, taken back",
                                            ": still in use, kept for the next run",
                                            "Boot(SPFILENOTIFY_FILEOPDELAYED)"};
    std::vector<size_t> met(roads.size());
    for (int seed = first; seed <= last; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (LS_SEED=" + std::to_string(seed) + " replays it)");
        std::mt19937 rng{unsigned(seed)};
        const auto pick = [&](unsigned n) { return unsigned(rng() % n); };
        SetupWorld world;
        const std::string qFolder = pick(2) ? "P" : "Q";
        const std::string pFile = "C:\\QDL\\P\\P.bin", qFile = "C:\\QDL\\" + qFolder + "\\Q.bin";
        std::string pVersion; // installed, empty: not
        bool qInstalled = false;
        int minor = 0;            // of P's last version offered
        size_t postsExpected = 0; // installs and updates of P
        std::unique_ptr<InUse> heldP, heldQ;
        std::vector<std::string> steps; // what the sequence did, for the failure's message
        const int count = 8 + int(pick(8));
        for (int step = 0; step < count; ++step) {
            const unsigned action = pick(10);
            if (action < 2) { // hold or let go of a file
                std::unique_ptr<InUse>& held = pick(3) ? heldP : heldQ;
                const std::string& file = &held == &heldP ? pFile : qFile;
                if (held) held.reset();
                else if (SetupWorld::Exists(file)) held.reset(new InUse(file));
                steps.push_back(std::string(held ? "hold " : "let go ") + file);
                continue;
            }
            if (action < 6) {                       // install what is offered
                const unsigned which = 1 + pick(3); // 1 P, 2 Q, 3 both
                for (const char* inf : {"D:\\SETUP\\P.inf", "D:\\SETUP\\Q.inf"}) ::unlink(pf::ToHostPath(inf).c_str());
                std::string offered = "1." + std::to_string(minor);
                if ((which & 1) && !pVersion.empty() && pick(2)) offered = "1." + std::to_string(++minor);
                if (which & 1) OfferP(offered);
                if (which & 2) WriteProductQ("QDL\\" + qFolder);
                const std::string listed = std::string(which & 1 ? "1=P.inf\n" : "") + (which & 2 ? "2=Q.inf\n" : "");
                WriteSetupFiles(listed.c_str());
                steps.push_back("install" + std::string(which & 1 ? " P " + offered : "") + (which & 2 ? " Q" : ""));
                EXPECT_EQ(Quiet("/q"), 0) << Summary(world);
                if ((which & 1) && pVersion != offered) {
                    pVersion = offered;
                    ++postsExpected;
                }
                if (which & 2) qInstalled = true;
            } else if (action < 9) { // remove one
                const bool p = pick(2);
                const bool installed = p ? !pVersion.empty() : qInstalled;
                steps.push_back(p ? "remove P" : "remove Q");
                // The setup folder as the installed products need it (a removal took its files).
                if (!pVersion.empty()) OfferP(pVersion);
                if (qInstalled) WriteProductQ("QDL\\" + qFolder);
                WriteSetupFiles("1=P.inf\n2=Q.inf\n");
                EXPECT_EQ(Quiet(p ? "/q /rP" : "/q /rQ"), installed ? 0 : 1) << Summary(world);
                if (p) pVersion.clear();
                else qInstalled = false;
            } else { // a run that installs and removes nothing
                steps.push_back("run");
                EXPECT_EQ(Quiet("/q /rNone"), 1) << Summary(world);
            }
            const std::string said = Summary(world);
            EXPECT_EQ(said.find("fehlgeschlagen"), std::string::npos) << said;
            ExpectWaitsListed(said);
            // Nothing of a product installed is lost: its record says its
            // version, and its file is there.
            EXPECT_EQ(SetupWorld::Value(Record("P"), "Version"), pVersion.empty() ? "<none>" : pVersion) << said;
            EXPECT_EQ(SetupWorld::KeyExists(Record("Q")), qInstalled) << said;
            EXPECT_TRUE(pVersion.empty() || SetupWorld::Exists(pFile)) << said;
            EXPECT_TRUE(!qInstalled || SetupWorld::Exists(qFile)) << said;
            if (::testing::Test::HasFailure()) break;
        }
        // Everything let go, and one more run: what the record says is there,
        // whole, and nothing else; nothing waits.
        heldP.reset();
        heldQ.reset();
        Quiet("/q /rNone");
        std::string done;
        for (const std::string& s : steps) done += s + "; ";
        EXPECT_TRUE(ls::test::PendingList().empty()) << done;
        EXPECT_FALSE(SetupWorld::Exists(pFile + ".new")) << done;
        EXPECT_FALSE(SetupWorld::Exists(qFile + ".new")) << done;
        if (!pVersion.empty()) {
            EXPECT_EQ(SetupWorld::Read(pFile), "P " + pVersion) << done;
            EXPECT_TRUE(SetupWorld::Exists(kLink)) << done;
            ExpectWhole("P");
        } else {
            EXPECT_FALSE(SetupWorld::Exists(pFile)) << done;
            EXPECT_FALSE(SetupWorld::KeyExists(Record("P"))) << done;
        }
        EXPECT_EQ(SetupWorld::Exists(qFile), qInstalled) << done;
        // Each install and update of P ran its program once (one deferred to
        // the system's run-once key runs at the next run's start, unwaited).
        for (int i = 0; i < 100 && Posts(world) < postsExpected; ++i) pf::SleepMs(50);
        EXPECT_EQ(Posts(world), postsExpected) << done;
        for (size_t r = 0; r < roads.size(); ++r)
            for (const std::string& line : world.lines) met[r] += line.find(roads[r]) != std::string::npos;
        if (::testing::Test::HasFailure()) break;
    }
    for (size_t r = 0; r < roads.size() && first != last; ++r) EXPECT_GT(met[r], 0u) << roads[r];
}
