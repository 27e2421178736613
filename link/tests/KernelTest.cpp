// The exports around the outside kernel component, driven against a stand-in
// program that plays that component.
#include "LinkFixture.h"

using namespace linktest;

namespace {

std::string StandIn(const char* mode) { return std::string("\"") + LS_QKERNEL_STANDIN + "\" " + mode; }

class KernelTest : public LinkTest {
protected:
    // Stops a stand-in that was started (it may still be setting up).
    void StopStandIn() {
        Eventually([&] { return api.DeinstallKernel() == 0; });
    }
};

TEST_F(KernelTest, InstallUseAndStop) {
    EXPECT_EQ(api.SetKernelState(1, 0), 0u); // no install running
    EXPECT_EQ(api.KernelInstalled(), 0u);
    uint32_t user = 77;
    EXPECT_EQ(api.RegisterKernelLink(&user), 0xE003u);
    EXPECT_EQ(api.ServiceAt(1), 0u);
    EXPECT_EQ(api.DeinstallKernel(), 1u);

    ASSERT_EQ(api.InstallKernel(StandIn("run").c_str(), 5000), 0u);
    EXPECT_EQ(api.KernelInstalled(), 1u);
    char name[20];
    EXPECT_EQ(api.Find(1, nullptr, name, nullptr), 0u);
    EXPECT_STREQ(name, "QKernel");

    ASSERT_EQ(api.RegisterKernelLink(&user), 0u);
    EXPECT_EQ(api.Find(1, nullptr, nullptr, nullptr), 0u);
    unsigned char msg[2100] = {};
    msg[0] = 9; // the message's own length, little-endian
    std::memcpy(msg + 2, "payload", 7);
    EXPECT_EQ(api.PutKernelMsg(user, msg), 0u);
    unsigned char back[QIPC_MAILBOX_SIZE] = {};
    EXPECT_EQ(api.GetKernelMsg(user, back), 0u);
    EXPECT_EQ(std::memcmp(back, msg, 9), 0);

    // The claimed length is bounded by the mailbox.
    msg[0] = 0xD8, msg[1] = 0x07; // 2008
    EXPECT_EQ(api.PutKernelMsg(user, msg), 0u);
    EXPECT_EQ(api.GetKernelMsg(user, back), 0u);
    msg[0] = 0xD9; // 2009
    EXPECT_EQ(api.PutKernelMsg(user, msg), 0xE006u);
    // An empty message comes back empty, which reads as 0xE007.
    msg[0] = 0, msg[1] = 0;
    EXPECT_EQ(api.PutKernelMsg(user, msg), 0u);
    EXPECT_EQ(api.GetKernelMsg(user, back), 0xE007u);

    EXPECT_EQ(api.DeinstallKernel(), 0u);
    EXPECT_TRUE(Eventually([&] { return api.KernelInstalled() == 0; }));
    EXPECT_EQ(api.PutKernelMsg(user, msg), 0xE003u);
    EXPECT_EQ(api.ReleaseKernelLink(user), 0u);
    EXPECT_EQ(api.ReleaseKernelLink(user), 0xE002u);
}

TEST_F(KernelTest, InstallResults) {
    struct Case {
        const char* mode;
        uint32_t timeoutMs;
        uint32_t expected;
    };
    // A stand-in that reports must have started and reported within the
    // time-out, however busy the machine: the cases that end at the report
    // wait as long as it takes, those that wait out the time-out long enough.
    constexpr uint32_t kUntilReported = uint32_t(ls::test::kEventLimit.count());
    constexpr uint32_t kLongEnough = 5000;
    const Case cases[] = {
        {"silent", 0, 101},
        {"silent", 300, 101},
        {"running", kLongEnough, 102},
        {"code=0", kUntilReported, 0},
        {"code=150", kLongEnough, 150},
        {"code=7", kUntilReported, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(api.InstallKernel(StandIn(c.mode).c_str(), c.timeoutMs), c.expected);
        auto took = std::chrono::steady_clock::now() - start;
        if (c.expected >= 101) {
            EXPECT_GE(took, std::chrono::milliseconds(c.timeoutMs));
            EXPECT_LT(took, ls::test::Within(std::chrono::milliseconds(c.timeoutMs + 125)));
        }
        StopStandIn();
    }
    EXPECT_EQ(api.InstallKernel("/nonexistent/qkernel-setup", 1000), 100u);
    EXPECT_EQ(api.InstallKernel("", 1000), 100u);
}

TEST_F(KernelTest, OtherServiceId) {
    EXPECT_EQ(api.SetKernelService(7), 7u);
    ASSERT_EQ(api.InstallKernel(StandIn("run").c_str(), 5000), 0u);
    EXPECT_EQ(api.ServiceAt(1), 7u);
    EXPECT_TRUE(ls::platform::SharedMemory::Exists(names, "QDL/QK/INSTALLED/007"));
    EXPECT_FALSE(ls::platform::SharedMemory::Exists(names, "QDL/QK/INSTALLED/001"));
    EXPECT_EQ(api.KernelInstalled(), 1u);
    EXPECT_EQ(api.DeinstallKernel(), 0u);
    EXPECT_TRUE(Eventually([&] { return api.KernelInstalled() == 0; }));
}

} // namespace
