// What a person sees and does on the Qt back end, drawn offscreen: boxes,
// sheets and Qt's own file and print dialogs in the program's language, the
// main window's radio rows by keys, the info box's Escape and link cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DialogInput.h"
#include "Printing.h"
#include "ProgramSources.h"
#include "QtProgram.h"
#include "RecorderMessages.h"
#include "RecorderResources.h"
#include "RecorderTexts.h"
#include "TestEnvironment.h"
#include "TracePeer.h"
#include "Utilities.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;
using namespace qttest;

namespace {

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Shows each modal dialog of `show` in turn and takes what it shows; a timer
// of the layer, which runs in the dialog's own loop, cancels it.
struct ModalPeek {
    explicit ModalPeek(qt::QtTestBackend& qt) : qt(qt) {
        driver = CreateWindow({}, [this](WindowHandle, uint32_t m, WParam, LParam) {
            if (m == msg::kTimer && !this->qt.ModalButtons().empty()) {
                buttons.push_back(this->qt.ModalButtons());
                this->qt.CancelModal();
            }
            return LResult(0);
        });
        SetTimer(driver, 1, 50);
    }
    ~ModalPeek() { DestroyWindow(driver); }
    qt::QtTestBackend& qt;
    WindowHandle driver;
    std::vector<std::vector<std::string>> buttons;
};

} // namespace

// In German the buttons of the program's boxes and sheets are German, and so
// are Qt's own file and print dialogs (Debian's translations of qtbase); back
// in English they are English again.
TEST(QtLanguage, BoxesSheetsAndQtsDialogsSpeakTheProgramsLanguage) {
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    ls::resources::RegisterRecorderLibraries();
    const ResourceLibrary* german = LoadLanguageLibrary(10, "", nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(qt::QtTestBackend::Translate("QFileDialog", "Look in:"), "Suchen in:");

    std::vector<std::vector<std::string>> seen;
    auto showAll = [&] {
        ModalPeek peek(qt);
        MessageBox(kNoWindow, "?", "TavrinTRACE", mb::kYesNo | mb::kIconQuestion);
        SheetDesc sheet;
        sheet.library = german;
        sheet.caption = "Konfigurationsassistent";
        sheet.wizard = true;
        sheet.pages = {{8010, "", [](WindowHandle, uint32_t, WParam, LParam) { return LResult(0); }}};
        RunPropertySheet(sheet);
        FileDialogRequest open;
        open.title = "Tracedatei umwandeln";
        open.filter = "Tracedateien (*.cdm)|*.cdm|";
        FileDialog(open);
        PrintDialog(PrintDialogRequest{});
        seen = peek.buttons;
    };
    showAll();
    ASSERT_EQ(seen.size(), 4u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"&Ja", "&Nein"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"< &Zur\u00fcck", "&Weiter >", "Abbrechen"}));
    EXPECT_TRUE(Has(seen[2], "Abbrechen")) << ::testing::PrintToString(seen[2]);
    EXPECT_TRUE(Has(seen[3], "Abbrechen")) << ::testing::PrintToString(seen[3]);
    EXPECT_TRUE(Has(seen[3], "&Drucken")) << ::testing::PrintToString(seen[3]);

    LoadLanguageLibrary(11, "", german);
    EXPECT_EQ(qt::QtTestBackend::Translate("QFileDialog", "Look in:"), "Look in:");
    showAll();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"< &Back", "&Next >", "Cancel"}));
    EXPECT_TRUE(Has(seen[2], "Cancel")) << ::testing::PrintToString(seen[2]);
    EXPECT_TRUE(Has(seen[3], "Cancel")) << ::testing::PrintToString(seen[3]);
}

// Qt's file dialog shows a file's size and the time it was changed in the
// window's language too, not in the system's (English here).
TEST(QtLanguage, TheFileDialogsSizesAndDatesFollowTheWindowsLanguage) {
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    ls::resources::RegisterRecorderLibraries();
    TempDir dir;
    const std::string text = "fifteen bytes!\n";
    dir.Write("report1.pro", Bytes(text.begin(), text.end()));
    struct stat st;
    ASSERT_EQ(::stat(dir.File("report1.pro").c_str(), &st), 0);
    std::tm changed{};
    localtime_r(&st.st_mtime, &changed);
    char day[32];
    for (const unsigned language : {10u, 11u}) {
        SCOPED_TRACE(language);
        const ResourceLibrary* library = LoadLanguageLibrary(language, "", nullptr);
        ASSERT_NE(library, nullptr);
        // The row of the file, once the dialog's model has read the folder.
        std::string row;
        const WindowHandle driver = CreateWindow({}, [&](WindowHandle, uint32_t m, WParam, LParam) {
            if (m != msg::kTimer) return LResult(0);
            for (const std::string& r : qt.ModalRows())
                if (r.rfind("report1.pro|", 0) == 0 && r.find("|", 12) != std::string::npos) row = r;
            if (!row.empty() && row.find("||") == std::string::npos) qt.CancelModal();
            return LResult(0);
        });
        SetTimer(driver, 1, 50);
        FileDialogRequest open;
        open.initialFolder = dir.Path();
        FileDialog(open);
        DestroyWindow(driver);
        // In German "15 Bytes" and the day as day.month.year; in English
        // "bytes" and month/day/year.
        std::strftime(day, sizeof day, language == 10 ? "%d.%m.%y" : "%-m/%-d/%y", &changed);
        EXPECT_NE(row.find(language == 10 ? "|15 Bytes|" : "|15 bytes|"), std::string::npos) << row;
        EXPECT_NE(row.find(std::string("|") + day), std::string::npos) << row << " " << day;
    }
}

// Each row of filter levels is one tab stop, at its checked button, and the
// arrow keys move the row's choice (round its end).
TEST(QtLanguage, EachFilterRowIsOneTabStopAndArrowsMoveItsChoice) {
    ProgramFiles program;
    program.Ini().WriteString("Filter", "ISDNfilter", "1");
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    std::vector<int> stops;
    std::vector<uint16_t> levels;
    WindowHandle focus = kNoWindow;
    // clang-format off
    EXPECT_TRUE(RunSteps(program, qt, {
        [&] { return qt.ViewOf(gMain).shown; },
        [&] {
            for (uint16_t first : {uint16_t(1000), uint16_t(1004)}) {
                int n = 0;
                for (uint16_t id = first; id < first + 4; ++id) n += qt.ViewOf(GetDlgItem(gMain, id)).tabStop;
                stops.push_back(n);
            }
            RecorderSettings& s = MainWindow::Of(gMain)->Settings();
            const WindowHandle checked = GetDlgItem(gMain, uint16_t(1000 + s.isdnFilterLevel));
            EXPECT_TRUE(qt.ViewOf(checked).tabStop);
            focus = qt.PressKey(checked, key::kRight);
            levels.push_back(s.isdnFilterLevel);
            EXPECT_TRUE(qt.ViewOf(focus).tabStop);   // the stop went with the choice
            focus = qt.PressKey(focus, key::kRight);
            levels.push_back(s.isdnFilterLevel);
            focus = qt.PressKey(focus, key::kDown);   // round the end
            levels.push_back(s.isdnFilterLevel);
            focus = qt.PressKey(focus, key::kLeft);
            levels.push_back(s.isdnFilterLevel);
            EXPECT_EQ(focus, GetDlgItem(gMain, 1003));   // the focus went with the choice
            return true;
        },
    }));
    // clang-format on
    EXPECT_EQ(stops, (std::vector<int>{1, 1}));
    EXPECT_EQ(levels, (std::vector<uint16_t>{2, 3, 0, 3})); // from level 1
}

// The info box: its link is underlined and shows the link cursor, and
// Escape closes it.
TEST(QtLanguage, TheInfoBoxsLinkIsUnderlinedAndEscapeClosesIt) {
    ProgramFiles program;
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    WindowHandle box = kNoWindow;
    // clang-format off
    EXPECT_TRUE(RunSteps(program, qt, {
        [&] { return qt.ViewOf(gMain).shown && qt.ClickMenuEntry(gMain, cmd::kInfo); },
        [&] {
            box = MainWindow::Of(gMain)->Info().Window();
            if (!qt.ViewOf(box).shown) return false;
            EXPECT_TRUE(qt.ViewOf(GetDlgItem(box, 7)).ownCursor);
            EXPECT_FALSE(qt.ViewOf(GetDlgItem(box, 5)).ownCursor);
            EXPECT_TRUE(qt.ViewOf(GetDlgItem(box, 7)).underline);
            EXPECT_FALSE(qt.ViewOf(GetDlgItem(box, 5)).underline);
            qt.PressKey(GetDlgItem(box, 1), key::kEscape);
            return true;
        },
        [&] { return !IsWindow(box); },
    }));
    // clang-format on
}

namespace {

// The parts of the status bar split on '|'.
std::vector<std::string> Parts(const std::string& joined) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t bar; (bar = joined.find('|', from)) != std::string::npos; from = bar + 1)
        parts.push_back(joined.substr(from, bar - from));
    parts.push_back(joined.substr(from));
    return parts;
}

// Status part 0 is 170 pixels wide; its label keeps 4 of them clear on either side.
constexpr int kPart0Room = 170 - 2 * 4;

} // namespace

// A status text wider than its part ends in "..." inside the part's margins
// and is whole in the part's tool tip.
TEST(QtLanguage, AStatusTextTooWideForItsPartIsWholeInItsToolTip) {
    ProgramFiles program;
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    const std::string lost = "The connection to the trace service was lost; report set 1 closed.";
    qt::QtTestBackend::View wide, narrow;
    // clang-format off
    EXPECT_TRUE(RunSteps(program, qt, {
        [&] { return qt.ViewOf(gMain).shown; },
        [&] {
            MainWindow::Of(gMain)->SetStatus([&] { return lost; });
            wide = qt.ViewOf(gMain);
            MainWindow::Of(gMain)->SetStatus([] { return std::string("Report set 1 closed"); });
            narrow = qt.ViewOf(gMain);
            return true;
        },
    }));
    // clang-format on
    const std::string shown = wide.statusTexts.substr(0, wide.statusTexts.find('|'));
    EXPECT_LT(shown.size(), lost.size());
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    EXPECT_LE(qt.TextWidth(FontDesc{}, shown), kPart0Room) << shown; // the "..." is not clipped
    EXPECT_EQ(lost.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
    EXPECT_EQ(wide.statusTips.substr(0, wide.statusTips.find('|')), lost);
    EXPECT_EQ(narrow.statusTexts.substr(0, narrow.statusTexts.find('|')), "Report set 1 closed");
    EXPECT_EQ(narrow.statusTips.substr(0, narrow.statusTips.find('|')), "TavrinTRACE"); // the quick help's again
}

// The status texts in both languages fit their parts at the window's own
// width: a recording whose trace service goes away says so in part 0 with a
// short text of its own and the whole sentence in the part's tool tip, and
// the texts of a recording, of its stop and the date and time show whole,
// the date in the format of the user's locale (LC_TIME), whichever it is.
TEST(QtLanguage, TheStatusTextsFitTheirPartsInBothLanguagesAndEveryLocalesDate) {
    struct Row {
        const char* locale;
        const char* date; // the format of its short date
        const char* language;
    };
    const Row rows[] = {{"C", "%m/%d/%y", "10"},           {"C", "%m/%d/%y", "11"},
                        {"en_US.UTF-8", "%m/%d/%Y", "10"}, {"en_US.UTF-8", "%m/%d/%Y", "11"},
                        {"de_DE.UTF-8", "%d.%m.%Y", "10"}, {"de_DE.UTF-8", "%d.%m.%Y", "11"}};
    for (const auto& [locale, date, language] : rows) {
        SCOPED_TRACE(std::string(locale) + " " + language);
        const TestLocale made(locale);
        if (!made.Made()) GTEST_SKIP() << made.Why();
        const LocaleScope time(LC_TIME, made);
        ASSERT_TRUE(time.Set()) << locale;
        const std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(PeerOptions{});
        ASSERT_NE(peer, nullptr);
        ProgramSources sources{ls::service::QipcCalls{}};
        ProgramFiles program;
        program.sources = &sources;
        ls::platform::IniFile ini = program.Ini();
        ini.WriteString("Options", "Language", language);
        ini.WriteString("Capi", "TypeOfConnection", "2");
        ini.WriteString("Capi", "CapiDeviceName", "ISDN1");
        ini.WriteInt("QIPCRemote", "IPPort", peer->Port());
        ini.WriteString("Paths", "DataPath", program.dir.Path().c_str());
        QtApplication app{"linescope"};
        qt::QtTestBackend& qt = app.qt;
        std::vector<std::string> texts, shown;
        std::string lostTip;
        const ResourceLibrary* lang = nullptr;
        // clang-format off
        EXPECT_TRUE(RunSteps(program, qt, {
            [&] { return qt.ViewOf(gMain).shown && qt.ClickMenuEntry(gMain, cmd::kStartRecording); },
            [&] {
                // Recording, not still logging in: then the service goes away.
                const MainWindow& w = *MainWindow::Of(gMain);
                if (!w.Recording() || w.Life().Phase() == RecordingPhase::kOpening) return false;
                peer->Stop();
                return true;
            },
            [&] {
                MainWindow& w = *MainWindow::Of(gMain);
                if (w.Recording()) return false;
                lang = w.Settings().languageLibrary;
                const qt::QtTestBackend::View view = qt.ViewOf(gMain);
                texts.push_back(LanguageText(lang, 3901));
                shown.push_back(Parts(view.statusTexts)[0]);
                lostTip = Parts(view.statusTips)[0];
                // Recording and closed, with the widest set number.
                for (uint32_t id : {3853u, 3854u}) {
                    texts.push_back(LanguageText(lang, id, 5));
                    w.SetStatus([text = texts.back()] { return text; });
                    shown.push_back(Parts(qt.ViewOf(gMain).statusTexts)[0]);
                }
                for (int part : {1, 2}) {
                    texts.push_back(StatusText(w.StatusBar(), part).substr(1)); // after the "\t" that centres it
                    shown.push_back(Parts(qt.ViewOf(gMain).statusTexts)[size_t(part)]);
                }
                return true;
            },
        }));
        // clang-format on
        EXPECT_EQ(shown, texts);
        EXPECT_EQ(lostTip, LanguageText(lang, 3855, 1));
        // The date the part shows is the locale's: 17.12.2026, 12/17/2026, 12/17/26.
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        char expected[32];
        std::strftime(expected, sizeof expected, date, &today);
        ASSERT_EQ(shown.size(), 5u);
        EXPECT_EQ(shown[3], expected);
    }
}
