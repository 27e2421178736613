#pragma once
// Loads the link library by name for each test, under an object-name prefix
// of that test's own, and checks afterwards that no shared object is left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "IpcSync.h"
#include "LinkRegistry.h"
#include "SharedMemory.h"
#include "Waits.h"
#include "qipclink.h"

namespace linktest {

using namespace std::chrono_literals;

struct LinkApi {
    void* lib = nullptr;
    decltype(&::RegisterLink) Register = nullptr;
    decltype(&::ReleaseLink) Release = nullptr;
    decltype(&::FindLink) Find = nullptr;
    decltype(&::GetLink) Get = nullptr;
    decltype(&::SendLink) Send = nullptr;
    decltype(&::ChkLink) Chk = nullptr;
    decltype(&::GetDLLVersion) Version = nullptr;
    decltype(&::FindServiceID) ServiceAt = nullptr;
    decltype(&::SetLinkFlags) SetFlags = nullptr;
    decltype(&::SetQKernelService) SetKernelService = nullptr;
    decltype(&::SetQKernelState) SetKernelState = nullptr;
    decltype(&::QKernelInstalled) KernelInstalled = nullptr;
    decltype(&::InstallQKernel) InstallKernel = nullptr;
    decltype(&::DeinstallQKernel) DeinstallKernel = nullptr;
    decltype(&::RegisterQKLink) RegisterKernelLink = nullptr;
    decltype(&::ReleaseQKLink) ReleaseKernelLink = nullptr;
    decltype(&::GetQKMsg) GetKernelMsg = nullptr;
    decltype(&::PutQKMsg) PutKernelMsg = nullptr;

    template <class F> void Bind(F& f, const char* name) { f = reinterpret_cast<F>(::dlsym(lib, name)); }

    bool Load(const char* path = LS_QIPCLINK_PATH) {
        lib = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        Bind(Register, "RegisterLink");
        Bind(Release, "ReleaseLink");
        Bind(Find, "FindLink");
        Bind(Get, "GetLink");
        Bind(Send, "SendLink");
        Bind(Chk, "ChkLink");
        Bind(Version, "GetDLLVersion");
        Bind(ServiceAt, "FindServiceID");
        Bind(SetFlags, "SetLinkFlags");
        Bind(SetKernelService, "SetQKernelService");
        Bind(SetKernelState, "SetQKernelState");
        Bind(KernelInstalled, "QKernelInstalled");
        Bind(InstallKernel, "InstallQKernel");
        Bind(DeinstallKernel, "DeinstallQKernel");
        Bind(RegisterKernelLink, "RegisterQKLink");
        Bind(ReleaseKernelLink, "ReleaseQKLink");
        Bind(GetKernelMsg, "GetQKMsg");
        Bind(PutKernelMsg, "PutQKMsg");
        return Register && Release && Find && Get && Send && Chk && Version && ServiceAt && SetFlags &&
               SetKernelService && SetKernelState && KernelInstalled && InstallKernel && DeinstallKernel &&
               RegisterKernelLink && ReleaseKernelLink && GetKernelMsg && PutKernelMsg;
    }
    void Unload() {
        if (lib) ::dlclose(lib);
        lib = nullptr;
    }
};

// Names of this prefix's objects now present in the link's directory.
inline std::vector<std::string> ObjectsWithPrefix(const ls::platform::IpcNames& names) {
    const std::string prefix = names.Prefix();
    std::vector<std::string> found;
    if (DIR* d = ::opendir(names.Directory())) {
        std::string start = prefix + ".";
        while (dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, start.c_str(), start.size()) == 0) found.push_back(e->d_name);
        ::closedir(d);
    }
    return found;
}

inline std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += n + " ";
    return s;
}

// Waits for what another thread or process does; false only when it never came.
template <class Pred> bool Eventually(Pred pred, std::chrono::milliseconds limit = ls::test::kEventLimit) {
    return ls::test::PollUntil(pred, limit);
}

inline int SlotOf(uint32_t handle) { return int(handle & 0xFFFF) - 1; }

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ls::test::ArmWatchdog();
        static std::atomic<int> counter{0};
        prefix = "lst" + std::to_string(::getpid()) + "x" + std::to_string(counter++);
        ::setenv("LINESCOPE_IPC_PREFIX", prefix.c_str(), 1);
        names = ls::platform::IpcNames(prefix.c_str());
        if (!deferLoad) {
            ASSERT_TRUE(api.Load()) << ::dlerror();
        }
    }

    void TearDown() override {
        ls::test::DisarmWatchdog();
        regset.Close();
        info.Close();
        api.Unload();
        // The last process to leave removes every object (helper processes
        // may leave a moment after the test).
        bool clean = Eventually([&] { return ObjectsWithPrefix(names).empty(); });
        EXPECT_TRUE(clean) << "left behind: " << Joined(ObjectsWithPrefix(names));
        for (auto& n : ObjectsWithPrefix(names)) ::unlink((std::string(names.Directory()) + "/" + n).c_str());
    }

    // Runs `body` in a child process; its result is the child's exit code.
    // The child unloads the library first, unless `die` asks it to end as a
    // crashed process would.
    pid_t Child(std::function<int()> body, bool die = false) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(ls::test::kHangLimitSeconds); // never outlive a broken test
            int rc = body();
            if (die) ::_exit(rc);
            api.Unload();
            ::_exit(rc);
        }
        return pid;
    }

    // Exit code of the child, or -1 when it did not end normally in time.
    static int WaitChild(pid_t pid, std::chrono::milliseconds limit = ls::test::kEventLimit) {
        int status = 0;
        bool done = Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (!done) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Loads the library with stderr caught; returns what it wrote there.
    std::string LoadCatchingStderr(const char* path = LS_QIPCLINK_PATH) {
        std::string capture = "/tmp/" + prefix + "." + std::to_string(::getpid()) + ".stderr";
        int file = ::open(capture.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        int saved = ::dup(2);
        ::dup2(file, 2);
        bool loaded = api.Load(path);
        ::dup2(saved, 2);
        ::close(saved);
        std::string out;
        char buf[1024];
        ::lseek(file, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(file, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        ::close(file);
        ::unlink(capture.c_str());
        EXPECT_TRUE(loaded);
        return out;
    }

    // The shared registry header, behind the library's back: a test may move
    // the generation counter on without registering that often.
    ls::link::DllInfo* Info() {
        if (!info.IsOpen()) info.OpenExisting(names, "QDL/IPC_DEMON/DLLINFO", sizeof(ls::link::DllInfo));
        return static_cast<ls::link::DllInfo*>(info.Data());
    }

    // The shared slots, read behind the library's back to see waiting sends.
    ls::link::RegSlot* Slots() {
        if (!regset.IsOpen()) regset.OpenExisting(names, "QDL/IPC_DEMON/REGSET", 20 * sizeof(ls::link::RegSlot));
        return static_cast<ls::link::RegSlot*>(regset.Data());
    }
    uint32_t PendingTarget(int slot) {
        auto* slots = Slots();
        return slots ? std::atomic_ref<uint32_t>(slots[slot].pendingTarget).load() : 0;
    }
    bool MailboxFull(int slot) {
        auto* slots = Slots();
        return slots && std::atomic_ref<uint16_t>(slots[slot].bufferFull).load() != 0;
    }
    // Whether a thread waits in GetLink on the slot's link: its read event
    // has a waiter.
    bool ReaderWaits(int slot) {
        char name[32];
        std::snprintf(name, sizeof name, "QDL/IPC_DEMON/SEM/R/%03d", slot);
        ls::platform::SharedMemory event;
        if (!event.OpenExisting(names, name, sizeof(ls::platform::SharedEvent))) return false;
        return static_cast<ls::platform::SharedEvent*>(event.Data())->waiters.load() > 0;
    }
    bool WaitPending(int slot, uint32_t target) {
        return Eventually([&] { return PendingTarget(slot) == target; });
    }

    // A thread of this process that waits at the link `own`: in GetLink, or
    // in a send to `target` whose mailbox a first send fills; it puts what
    // its call returns into `result`. It waits once this returns.
    void StartWaiter(std::thread& waiter, bool inGet, uint32_t own, uint32_t target, std::atomic<uint32_t>& result) {
        if (inGet) {
            waiter = std::thread([this, own, &result] {
                unsigned char buf[16];
                uint32_t length = sizeof buf;
                result = api.Get(own, nullptr, buf, &length);
            });
            ASSERT_TRUE(Eventually([&] { return ReaderWaits(SlotOf(own)); }));
        } else {
            ASSERT_EQ(api.Send(own, target, "fill", 4), 0u);
            waiter = std::thread([this, own, target, &result] { result = api.Send(own, target, "wait", 4); });
            ASSERT_TRUE(WaitPending(SlotOf(own), target));
        }
    }

    uint32_t Register(uint16_t service = 0, const char* name = "test link", uint32_t value = 0) {
        uint32_t h = 0;
        EXPECT_EQ(api.Register(&h, service, name, value), 0u);
        return h;
    }

    std::string prefix;
    ls::platform::IpcNames names;
    LinkApi api;
    bool deferLoad = false;
    ls::platform::SharedMemory regset;
    ls::platform::SharedMemory info;
};

} // namespace linktest
