/*
 * Checks how a document is handed to an outside program and how that program is chosen from
 * desktop files. The first test starts a real shell script through the opener and reads back the
 * arguments it received. The second builds small configuration and data folders and asks for the
 * default program of a type. Both work inside a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "ConfigFiles.h"
#include "DocumentOpener.h"
#include "TempFiles.h"
#include "Utilities.h"
#include "Waits.h"

using namespace ls::recorder;
using namespace ls::test;

namespace {

// Makes the parent folders first, since the tests write into subfolders that do not exist yet.
void WriteText(const std::string& path, const std::string& text) {
    ls::platform::MakeFolders(ls::platform::FolderOf(path));
    WriteFile(path, Bytes(text.begin(), text.end()));
}

} // namespace

TEST(DocumentOpener, AFileNameIsOneArgumentWhateverItHolds) {
    TempDir dir;
    const std::string out = dir.File("argv.txt");
    const std::string program = dir.File("show-args");
    // The script writes to a ".part" file and renames it, so the poll below can't read a
    // half-written list.
    WriteText(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + out + ".part && mv " + out +
                           ".part " + out + "\n");
    ::chmod(program.c_str(), 0755);
    const std::string name = dir.File("a b; touch pwned $(touch pwned2) \"q\" 'r'.txt");
    SystemDocumentOpener opener;
    ASSERT_TRUE(opener.StartWith(program, name));
    std::string got;
    // The poll's result is not checked: on a timeout the comparison below fails instead.
    ls::test::PollUntil([&] { return ls::platform::ReadWholeFile(out, got); }, ls::test::kEventLimit,
                        std::chrono::milliseconds(10));
    EXPECT_EQ(got, "[" + name + "]\n");
    EXPECT_FALSE(PathExists(dir.File("pwned").c_str()));
    EXPECT_FALSE(PathExists("pwned2"));
    EXPECT_FALSE(opener.StartWith(dir.File("no-such-program"), name));
    EXPECT_FALSE(opener.StartWith("", name));
}

TEST(DocumentOpener, TheTextProgramIsTheFirstUsableDefault) {
    TempDir dir;
    const std::string config = dir.File("config"), user = dir.File("user"), system = dir.File("system");
    // The user's list names an entry that needs a terminal, then one that is
    // missing, then a usable one; the system's list names another.
    WriteText(config + "/mimeapps.list", "[Added Associations]\ntext/plain=added.desktop;\n"
                                         "[Default Applications]\ntext/plain=vim.desktop;gone.desktop;edit.desktop;\n");
    WriteText(user + "/applications/vim.desktop", "[Desktop Entry]\nExec=vim %F\nTerminal=true\n");
    // The entry lies in the system folder though the user's list names it; its quoted path keeps
    // the space and loses the quotes and %U.
    WriteText(system + "/applications/edit.desktop", "[Desktop Entry]\nName=Edit\nExec=\"/opt/my editor/edit\" %U\n");
    WriteText(system + "/applications/defaults.list", "[Default Applications]\ntext/plain=other.desktop\n");
    WriteText(system + "/applications/other.desktop", "[Desktop Entry]\nExec=other %f\n");
    EXPECT_EQ(DefaultProgramFor("text/plain", {config}, {user, system}), "/opt/my editor/edit");
    EXPECT_EQ(DefaultProgramFor("text/plain", {}, {user, system}), "other"); // only the old defaults.list
    EXPECT_EQ(DefaultProgramFor("text/html", {config}, {user, system}), "");
}
