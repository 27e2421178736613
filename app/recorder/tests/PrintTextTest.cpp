#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Controls.h"
#include "DialogInput.h"
#include "HeadlessPrinter.h"
#include "PrintText.h"
#include "RecorderFakes.h"
#include "RecorderResources.h"
#include "TempFiles.h"
#include "UiLanguage.h"
#include "Windows.h"

using namespace ls::ui;
using ls::recorder::PrintTextFile;

namespace {

// The headless printer's page (1000 x 1200) and default font (18 + 2): the
// base height is 20, so the header font is 30 high with a step of 36, the
// body font 20 with a step of 24; the text area runs from 100 to 900. A
// page's header stands at 40, its first line at 40 + 36 + 24 = 100, and a
// line at y opens a new page when y + 8 x 24 > 1200: 38 lines a page.
constexpr int kLinesPerPage = 38;

struct PrintFixture : ::testing::Test {
    PrintFixture() {
        SetPrintBackend(&printer);
        ls::resources::RegisterRecorderLibraries();
        library = LoadLibrary(ls::resources::kResourceLibrary);
        language = LoadLibrary(ls::resources::kEnglishLibrary);
        owner = CreateWindow(WindowDesc{}, nullptr);
    }
    ~PrintFixture() override {
        DestroyWindow(owner);
        SetPrintBackend(nullptr);
    }
    // A file of the lines "line 1" to "line n", each ended by `end`.
    std::string Lines(int n, const std::string& end = "\n") {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + end;
        return Write(text);
    }
    std::string Write(const std::string& text) {
        return dir.Write("report.txt", ls::test::Bytes(text.begin(), text.end()));
    }
    int Print(const std::string& path) {
        return PrintTextFile(library, owner, path.c_str(), "", "Courier New", language);
    }
    // The body lines printed on the job's page (from 1).
    static std::vector<std::string> Body(const PrintJobRecord& job, int page) {
        std::vector<std::string> lines;
        for (const PrintedText& t : job.texts)
            if (t.page == page && t.font.face == "Courier New" && t.font.weight == kWeightNormal)
                lines.push_back(t.text);
        return lines;
    }

    ls::test::TempDir dir;
    ls::test::ScriptedUi ui;
    HeadlessPrinter printer;
    const ResourceLibrary* library = nullptr;
    const ResourceLibrary* language = nullptr;
    WindowHandle owner = kNoWindow;
};

} // namespace

TEST_F(PrintFixture, OutcomesThatPrintNothing) {
    struct Case {
        const char* name;
        int unreadable; // 1: no such file, 2: a pipe (which must not hold the window), 3: too large
        std::string text;
        HeadlessPrinter::Answer answer;
        int result;
        size_t dialogs;
        const char* boxCaption; // null: no box
        const char* reason;     // the read box's line after the path, in English
        const char* german;     // ... and in German
    };
    // The captions and the device box are the system's own English texts in
    // either language; the reasons follow the language.
    constexpr const char* kRead = "Unable to read file for printing";
    const Case cases[] = {
        {"empty file", 0, "", {true}, 1, 0, kRead, "The file is empty.", "Die Datei ist leer."},
        {"unreadable",
         1,
         "",
         {true},
         0,
         0,
         kRead,
         "There is no such file or folder.",
         "Die Datei oder der Ordner existiert nicht."},
        {"a pipe", 2, "", {true}, 0, 0, kRead, "It is no regular file.", "Sie ist keine gew\xf6hnliche Datei."},
        {"too large",
         3,
         "",
         {true},
         0,
         0,
         kRead,
         "The file is larger than 16777216 bytes.",
         "Die Datei ist gr\xf6\xdf"
         "er als 16777216 Bytes."},
        {"cancelled", 0, "a\n", {false}, 1, 1, nullptr, nullptr, nullptr},
        {"no device", 0, "a\n", {true, 1, 0xFFFF, true}, 0, 1, "Printer Error", nullptr, nullptr},
    };
    for (const bool german : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (german ? " (German)" : ""));
            language = LoadLibrary(german ? ls::resources::kGermanLibrary : ls::resources::kEnglishLibrary);
            if (c.unreadable == 2) ::unlink(dir.File("pipe.txt").c_str());
            HeadlessPrinter p;
            SetPrintBackend(&p);
            ui.Clear();
            p.AnswerPrintDialog(c.answer);
            std::string path = c.unreadable == 1 ? dir.File("gone.txt") : Write(c.text);
            if (c.unreadable == 2) {
                path = dir.File("pipe.txt");
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            if (c.unreadable == 3) {
                ASSERT_EQ(::truncate(path.c_str(), ls::recorder::kPrintFileLimit + 1), 0);
            }
            EXPECT_EQ(Print(path), c.result);
            EXPECT_EQ(p.Dialogs().size(), c.dialogs);
            EXPECT_TRUE(p.Jobs().empty());
            EXPECT_TRUE(ChildWindows(owner).empty()); // the hidden edit control is gone
            EXPECT_TRUE(IsWindowEnabled(owner));
            const std::vector<BoxRequest> boxes = ui.Boxes();
            if (!c.boxCaption) {
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, c.boxCaption);
            const char* reason = german ? c.german : c.reason;
            EXPECT_EQ(boxes[0].text, reason ? path + "\n" + reason : "No Print Device Context!");
            EXPECT_EQ(boxes[0].style & mb::kIconMask, mb::kIconWarning);
            EXPECT_NE(boxes[0].style & mb::kForeground, 0u);
            if (!c.reason) {
                EXPECT_EQ(boxes[0].owner, owner);
            }
        }
    SetPrintBackend(&printer);
}

TEST_F(PrintFixture, PrintsOnlyTheChosenPagesOfTheWholeLayout) {
    const std::string path = Lines(4 * kLinesPerPage, "\r\n");
    printer.AnswerPrintDialog({true, 2, 3});
    EXPECT_EQ(Print(path), 1);

    const std::vector<PrintDialogRequest> dialogs = printer.Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].owner, owner);
    EXPECT_EQ(dialogs[0].fromPage, 1);
    EXPECT_EQ(dialogs[0].toPage, 65535);
    EXPECT_EQ(dialogs[0].copies, 1);

    const std::vector<PrintJobRecord> jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const PrintJobRecord& job = jobs[0];
    EXPECT_EQ(job.name, path);
    EXPECT_EQ(job.pages, 2);
    EXPECT_EQ(job.pagesEnded, 2);
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(job.aborted);
    ASSERT_EQ(job.texts.size(), size_t(2 * (2 + kLinesPerPage)));

    // The header of the first page printed, which is page 2. The title keeps
    // clear of " Page: 2": 8 characters, each 10 wide in the page-number font.
    const Rect header{100, 40, 900, 76};
    const PrintedText& title = job.texts[0];
    EXPECT_EQ(title.page, 1);
    EXPECT_EQ(title.text, path);
    EXPECT_EQ(title.rect, (Rect{100, 40, 900 - 8 * 10, 76}));
    EXPECT_EQ(title.format, dt::kCenter | dt::kSingleLine | dt::kWordEllipsis);
    EXPECT_EQ(title.font, (FontDesc{"Arial", 30, kWeightBold, true, false}));
    const PrintedText& number = job.texts[1];
    EXPECT_EQ(number.text, "Page: 2");
    EXPECT_EQ(number.rect, header);
    EXPECT_EQ(number.format, dt::kRight | dt::kSingleLine);
    EXPECT_EQ(number.font, (FontDesc{"Courier New", 20, kWeightBold, false, false}));
    EXPECT_EQ(job.texts[2 + kLinesPerPage + 1].text, "Page: 3");

    // Its lines, one step of 24 apart from 100 on.
    const PrintedText& first = job.texts[2];
    EXPECT_EQ(first.text, "line 39");
    EXPECT_EQ(first.rect, (Rect{100, 100, 900, 124}));
    EXPECT_EQ(first.format, dt::kLeft | dt::kSingleLine | dt::kEndEllipsis);
    EXPECT_EQ(first.font, (FontDesc{"Courier New", 20, kWeightNormal, false, false}));
    const PrintedText& last = job.texts[1 + kLinesPerPage];
    EXPECT_EQ(last.text, "line 76");
    EXPECT_EQ(last.rect, (Rect{100, 988, 900, 1012}));
    const std::vector<std::string> page3 = Body(job, 2);
    ASSERT_EQ(page3.size(), size_t(kLinesPerPage));
    EXPECT_EQ(page3.front(), "line 77");
    EXPECT_EQ(page3.back(), "line 114");
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(ChildWindows(owner).empty()); // edit control and abort dialog are gone
}

TEST_F(PrintFixture, ALastLineNearTheBottomOpensNoFurtherPage) {
    for (int lines : {kLinesPerPage, kLinesPerPage + 1}) {
        SCOPED_TRACE(lines);
        HeadlessPrinter p;
        SetPrintBackend(&p);
        p.AnswerPrintDialog({true});
        EXPECT_EQ(Print(Lines(lines)), 1);
        const PrintJobRecord job = p.Jobs().at(0);
        EXPECT_EQ(job.pages, lines == kLinesPerPage ? 1 : 2);
        EXPECT_EQ(Body(job, 1).size(), size_t(kLinesPerPage));
        if (lines > kLinesPerPage) {
            EXPECT_EQ(Body(job, 2), std::vector<std::string>{"line 39"});
        }
    }
    SetPrintBackend(&printer);
}

TEST_F(PrintFixture, ALineWiderThanTheControlIsPrintedAsSeveral) {
    // 630 pixels hold 78 characters of 8 pixels; the break comes after the
    // last blank that fits.
    const std::string words = std::string(70, 'a') + " " + std::string(20, 'b') + "\n";
    printer.AnswerPrintDialog({true});
    EXPECT_EQ(Print(Write(words + std::string(100, 'c'))), 1);
    EXPECT_EQ(Body(printer.Jobs().at(0), 1), (std::vector<std::string>{std::string(70, 'a') + " ", std::string(20, 'b'),
                                                                       std::string(78, 'c'), std::string(22, 'c')}));
}

TEST_F(PrintFixture, AbortCancelsTheJobAndEnablesTheOwnerAtOnce) {
    language = LoadLibrary(ls::resources::kGermanLibrary); // the dialog speaks the language in use
    const std::string path = Lines(4 * kLinesPerPage);
    printer.AnswerPrintDialog({true});
    WindowHandle dialog = kNoWindow;
    printer.OnPageStarted([&](int page) {
        for (WindowHandle w : ChildWindows(owner))
            if (GetWindowKind(w) == ControlKind::kDialog) dialog = w;
        ASSERT_TRUE(IsWindow(dialog));
        EXPECT_FALSE(IsWindowEnabled(owner));
        if (page == 1) {
            EXPECT_EQ(GetWindowText(dialog), "Drucken");
            EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 1121)), "Drucken");
            EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 1120)), path);
            EXPECT_FALSE(IsCloseButtonEnabled(dialog)); // greyed
            EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 2)), GetUiLanguage().buttons.cancel);
            SendMessage(dialog, msg::kClose); // the close button does nothing
            EXPECT_TRUE(IsWindow(dialog));
            return;
        }
        ASSERT_TRUE(ClickButton(GetDlgItem(dialog, 2)));
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_FALSE(IsWindow(dialog));
    });
    EXPECT_EQ(Print(path), 1);
    const PrintJobRecord job = printer.Jobs().at(0);
    EXPECT_TRUE(job.cancelled);
    EXPECT_TRUE(job.aborted);
    EXPECT_FALSE(job.ended);
    EXPECT_EQ(job.pages, 2);
    EXPECT_EQ(job.pagesEnded, 1);
    for (const PrintedText& t : job.texts) EXPECT_LE(t.page, 1) << t.text;
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(ChildWindows(owner).empty());
}
