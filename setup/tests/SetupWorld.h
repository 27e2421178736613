#pragma once
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "ConfigFiles.h"
#include "FolderFiles.h"
#include "InstalledRecords.h"
#include "PendingOperations.h"
#include "Registry.h"
#include "SetupOs.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupSandbox.h"
#include "TreeWatch.h"
#include "Windows.h"

// Holds a file in use (a lock on it) while it lives: a drive path, or a
// path of this machine.
class InUse {
public:
    explicit InUse(const std::string& path)
        : fd_(::open(ls::platform::ToHostPath(path).c_str(), O_RDONLY | O_CLOEXEC)) { // not held by programs started
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~InUse() {
        if (fd_ >= 0) ::close(fd_);
    }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    int fd_;
};

// A sandbox with the installer in D:\SETUP (named "setup"), this machine's
// system (NT), and the test child program known to INFs as §LS_TEST_CHILD§
// with its log file §LS_TEST_LOG§ (a file of this machine).
class SetupWorld : public SetupSandbox {
public:
    explicit SetupWorld(const char* programFile = "setup") {
        ::setenv("LS_TEST_CHILD", LS_SETUP_TEST_CHILD, 1);
        ::setenv("LS_TEST_LOG", LogPath().c_str(), 1);
        ::unsetenv("TEMP");
        ls::platform::MakeDirectories("D:\\SETUP");
        ls::setup::SetModulePath((std::string("D:\\SETUP\\") + programFile).c_str());
        ls::setup::GetModuleDirAndName(ls::setup::Run().programDir, ls::setup::Run().programFile);
        ls::setup::DetectOS();
    }
    ~SetupWorld() {
        ls::setup::SetModulePath(nullptr);
        ls::ui::ResetThreadQueue();
        ::unsetenv("LS_TEST_CHILD");
        ::unsetenv("LS_TEST_LOG");
    }

    std::string LogPath() const { return Dir().File("log.txt"); }
    // The folder of this machine outside the drives that hostile INFs aim at
    // (made on first use), and a watch over everything of the sandbox but
    // its drives, its registry and the files the tests' programs write.
    std::string Outside() const {
        const std::string folder = Dir().File("outside");
        ls::platform::MakeFolders(folder);
        return folder;
    }
    TreeWatch WatchOutside() const {
        Outside();
        return TreeWatch(Dir().Path(), {"drives", "registry", "log.txt", "setup-output.txt"});
    }
    std::string Log() const { return ReadHost(LogPath()); }

    // Makes the folder at the drive path (or path of this machine) and those
    // above it, by their paths, as the installer never may on its drives.
    static bool MakeFolder(const std::string& drivePath) {
        const std::string host = ls::platform::ToHostPath(drivePath);
        std::error_code ignored;
        std::filesystem::create_directories(host, ignored);
        return std::filesystem::is_directory(host);
    }
    // Writes the text at the drive path, making its folders.
    static void Write(const std::string& drivePath, const std::string& text) {
        const std::string host = ls::platform::ToHostPath(drivePath);
        MakeFolder(ls::platform::FolderOf(host));
        ls::test::WriteFile(host, ls::test::Bytes(text.begin(), text.end()));
    }
    static std::string Read(const std::string& drivePath) { return ReadHost(ls::platform::ToHostPath(drivePath)); }
    static bool Exists(const std::string& drivePath) { return ls::platform::PathExists(drivePath); }

    // An INF in the installer's folder: the [Version] section and the body,
    // in which "§" (written in UTF-8 here) becomes the byte 0xA7 of the INF.
    static void WriteInf(const std::string& name, const std::string& body) {
        std::string text = "[Version]\nSignature=\"$Chicago$\"\n" + body;
        for (size_t at; (at = text.find("\xC2\xA7")) != std::string::npos;) text.replace(at, 2, "\xA7");
        Write("D:\\SETUP\\" + name, text);
    }

    // A string value of the run's registry, "<none>" when it is missing.
    static std::string Value(const std::string& key, const char* name, const char* root = ls::setup::kLocalMachine) {
        ls::platform::RegKey k;
        std::string text;
        if (!ls::setup::OpenRegKey(root, key.c_str(), false, k).Read() || !k.GetString(name, text)) return "<none>";
        return text;
    }
    static bool KeyExists(const std::string& key) {
        ls::platform::RegKey k;
        return ls::setup::OpenRegKey(ls::setup::kLocalMachine, key.c_str(), false, k).Read();
    }
    static std::string ProductKey(const std::string& product) { return ls::setup::RecordKey(product); }
    // Registers an installed product as the engine writes it.
    static void Register(const std::string& product, const std::string& version, const std::string& path,
                         uint32_t flags = 0x1, const std::string& inf = "", const std::string& section = "",
                         const std::string& setupPath = "") {
        const std::string key = ProductKey(product);
        ls::setup::SetRegString(ls::setup::kLocalMachine, key.c_str(), "Version", version.c_str());
        ls::setup::SetRegString(ls::setup::kLocalMachine, key.c_str(), "Path", path.c_str());
        ls::setup::SetRegString(ls::setup::kLocalMachine, key.c_str(), "InfFile", inf.c_str());
        ls::setup::SetRegString(ls::setup::kLocalMachine, key.c_str(), "InstallSection", section.c_str());
        if (!setupPath.empty())
            ls::setup::SetRegString(ls::setup::kLocalMachine, key.c_str(), "SetupPath", setupPath.c_str());
        ls::platform::RegKey k;
        if (ls::setup::OpenRegKey(ls::setup::kLocalMachine, key.c_str(), false, k).Read()) k.SetDword("Flags", flags);
    }

private:
    static std::string ReadHost(const std::string& host) {
        std::string text;
        ls::platform::ReadWholeFile(host, text);
        return text;
    }
};
