/*
 * Runs message boxes and file dialogs against a back end that answers from a script, and looks up
 * texts in a small library built here. The first test puts its local back end in a process-wide
 * place, so it must take it out again before the object goes out of scope.
 */
#include <gtest/gtest.h>

#include "HeadlessBackend.h"
#include "Resources.h"
#include "SortedTable.h"

using namespace ls::ui;

TEST(HeadlessBackend, AnswersFromTheScriptAndRecordsWhatWasAsked) {
    HeadlessBackend ui;
    SetBackend(&ui);
    ui.AnswerBox(mb::kIdNo);
    ui.AnswerFileDialog(FileDialogResult{true, "/data/x.cdm", 0});
    EXPECT_EQ(MessageBox(7, "Overwrite?", "TavrinTRACE", mb::kYesNo), mb::kIdNo);
    EXPECT_EQ(MessageBox(7, "Next", "c", mb::kYesNo), mb::kIdYes); // unscripted: the first button
    EXPECT_EQ(MessageBox(7, "Info", "c", mb::kOk), mb::kIdOk);
    FileDialogRequest open;
    open.title = "Convert";
    const FileDialogResult chosen = FileDialog(open);
    EXPECT_TRUE(chosen.chosen);
    EXPECT_EQ(chosen.path, "/data/x.cdm");
    EXPECT_FALSE(FileDialog(open).chosen); // unscripted: cancelled

    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].text, "Overwrite?");
    EXPECT_EQ(ui.Boxes()[0].owner, 7u);
    EXPECT_EQ(ui.FileDialogs().at(0).title, "Convert");
    // Three calls had no scripted answer: the second and third boxes and the second file dialog.
    EXPECT_EQ(ui.Unscripted(), 3);
    SetBackend(nullptr);
}

namespace {
constexpr StringEntry kTexts[] = {{10, "ten"}, {2201, "Error"}, {3813, "levels"}};
// Checked at compile time: the ids must ascend, here 10, 2201, 3813, so a new text goes in at its
// place.
static_assert(ls::SortedByKey(kTexts, [](const StringEntry& e) { return e.id; }));
constexpr ResourceLibrary kLib{"Test32.DLL", kTexts};
} // namespace

TEST(Resources, TextsByNumberAndTheBlankForWhatIsMissing) {
    RegisterLibrary(&kLib);
    const ResourceLibrary* lib = LoadLibrary("test32.dll");
    ASSERT_EQ(lib, &kLib);
    EXPECT_EQ(LoadLibrary("Missing.DLL"), nullptr);
    EXPECT_STREQ(TextOrBlank(lib, 2201), "Error");
    EXPECT_STREQ(TextOrBlank(lib, 2202), " ");
    EXPECT_STREQ(TextOrBlank(nullptr, 2201), " ");
    char buf[4];
    // Four bytes hold three characters and the terminating zero, so "levels" is cut to "lev" and
    // the count leaves out the zero.
    EXPECT_EQ(LoadString(lib, 3813, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "lev");
    EXPECT_EQ(LoadString(lib, 1, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
}
