#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "Controls.h"
#include "MainWindow.h"
#include "Menus.h"
#include "PumpUntil.h"
#include "RecorderFakes.h"
#include "RecorderMessages.h"
#include "RecorderResources.h"
#include "RecorderTexts.h"
#include "SessionFakes.h"
#include "TempFiles.h"
#include "Utilities.h"
#include "Windows.h"

// The main window on the headless back end: a temporary folder for the ini
// file, the registry, the reports and the locks; fake sources, documents
// and companion windows; the test clock for the timers.
namespace ls::test {

class FakeDocuments : public ls::recorder::DocumentOpener {
public:
    bool Open(const std::string& path) override {
        opened.push_back(path);
        return openWorks;
    }
    std::string TextProgram() override { return textProgram; }
    bool StartWith(const std::string& program, const std::string& path) override {
        started.emplace_back(program, path);
        return true;
    }
    bool openWorks = true;
    std::string textProgram = "/usr/bin/editor";
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> started;
};

class FakeCompanions : public ls::recorder::CompanionWindows {
public:
    int RunSetupWizard(ls::ui::WindowHandle) override {
        // As the wizard's language page does: the library changes at once.
        if (wizardLibrary && wizardSettings) wizardSettings->languageLibrary = wizardLibrary;
        return ++wizards, wizardResult;
    }
    int RunProgramOptions(ls::ui::WindowHandle) override { return ++options, 0; }
    int PrintTextFile(ls::ui::WindowHandle, const char* path, const char* face) override {
        printed.emplace_back(path, face);
        return 1;
    }
    int ShowSplashLogo(const ls::ui::BitmapTemplate*, unsigned ms, unsigned) override {
        logoMs.push_back(ms);
        return 2;
    }
    int wizards = 0, options = 0, wizardResult = 0;
    ls::recorder::RecorderSettings* wizardSettings = nullptr;
    const ls::ui::ResourceLibrary* wizardLibrary = nullptr;
    std::vector<std::pair<std::string, std::string>> printed;
    std::vector<unsigned> logoMs;
};

// Dispatches the window's messages until a start that waits for its trace
// service has gone on (recording, or refused); false when it still waits.
inline bool WaitForStart(const ls::recorder::MainWindow& w) {
    return PumpUntil([&] { return w.Life().Phase() != ls::recorder::RecordingPhase::kOpening; }, 20000);
}

// An English recorder set up for a remote trace service (connection type 2).
struct MainWindowFixture {
    MainWindowFixture() {
        ls::ui::SetProcessClock(&clock);
        ls::ui::ResetThreadQueue();
        ls::resources::RegisterRecorderLibraries();
        ls::recorder::InitGlobals(settings);
        english = ls::ui::LoadLibrary(ls::resources::kEnglishLibrary);
        settings.languageLibrary = english;
        ls::ui::SetUiLanguage(ls::recorder::WindowLanguageOf(english));
        settings.language = ls::recorder::kLanguageEnglish;
        settings.priorities = &priorities;
        settings.connectionType = ls::recorder::TraceSession::kRemoteService;
        std::strcpy(settings.applicationName, "ZOLM_App");
        std::strcpy(settings.ipAddress, "10.0.0.1");
        std::strcpy(settings.devicePath, "\\\\.\\ISDN1");
        std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s", dir.Path().c_str());
        std::snprintf(settings.lastOpenFile, sizeof settings.lastOpenFile, "%s", dir.Path().c_str());
        std::snprintf(settings.lastPrintFile, sizeof settings.lastPrintFile, "%s", dir.Path().c_str());
        ls::recorder::ApplyFilterLevels(settings);
        space.free = uint64_t(1) << 32;
        env.settings = &settings;
        env.sources = &sources;
        env.freeSpace = &space;
        env.registry = &registry;
        env.companions = &companions;
        env.documents = &documents;
        env.resources = ls::ui::LoadLibrary(ls::resources::kResourceLibrary);
        env.lockFolder = dir.Path();
    }
    ~MainWindowFixture() {
        window.reset();
        ls::ui::ResetThreadQueue();
        ls::ui::SetProcessClock(nullptr);
    }

    ls::recorder::MainWindow& Open() {
        window = std::make_unique<ls::recorder::MainWindow>(env);
        window->Create();
        ls::ui::PumpPending();
        return *window;
    }
    ls::ui::WindowHandle W() const { return window->Window(); }
    // Sends the command and waits for a start it made to go on.
    void Command(uint16_t id) {
        ls::ui::PostMessage(W(), ls::ui::msg::kCommand, ls::ui::CommandParam(id), 0);
        ls::ui::PumpPending();
        WaitForStart(*window);
    }
    // Moves the test clock on by `n` ticks of timer 3; a stopped recording
    // that begins to close on the way is waited for (it closes on a thread
    // of its own).
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(100);
            ls::ui::PumpPending();
            if (window) PumpUntil([&] { return !window->Life().Closing(); });
        }
    }
    // Starts a write-through recording whose link holds `queued` records:
    // its close waits in the link's disconnect until the link drops them
    // (DropQueued) or the test releases it (FakeLink::ReleaseDisconnect).
    FakeLink* StartWithFullQueue(uint64_t queued) {
        settings.writeThrough = 1;
        sources.nextLink.slowDisconnect = true;
        sources.nextLink.queued = queued;
        Open();
        Command(ls::recorder::cmd::kStartRecording);
        return window->Recording() ? sources.link : nullptr;
    }
    // The user's stop, its question answered Yes, and the stop's wait, at
    // whose end the close begins; true once the close waits in the link's
    // disconnect.
    bool StopToTheClose(FakeLink& link) {
        ui.AnswerBox(ls::ui::mb::kIdYes);
        Command(ls::recorder::cmd::kStopRecording);
        for (int i = 0; i < 21; ++i) {
            clock.Advance(100);
            ls::ui::PumpPending();
        }
        return PumpUntil([&] { return link.InDisconnect(); });
    }
    std::string T(uint32_t id) const { return ls::recorder::LanguageText(english, id); }
    // The window speaks German from its start, as the settings choose it.
    void UseGerman() {
        settings.languageLibrary = ls::ui::LoadLibrary(ls::resources::kGermanLibrary);
        ls::ui::SetUiLanguage(ls::recorder::WindowLanguageOf(settings.languageLibrary));
        settings.language = ls::recorder::kLanguageGerman;
    }
    std::string Status(int part = 0) const { return ls::ui::StatusText(window->StatusBar(), part); }
    bool Start() const { return ls::ui::ToolbarIsButtonEnabled(window->Toolbar(), 21); }
    bool StopButton() const { return ls::ui::ToolbarIsButtonEnabled(window->Toolbar(), 22); }
    // The eight radio buttons are enabled (1) or disabled (0) all alike; -1 when mixed.
    int FilterButtons() const {
        int on = 0;
        for (uint16_t id = 1000; id <= 1007; ++id) on += ls::ui::IsWindowEnabled(ls::ui::GetDlgItem(W(), id));
        return on == 8 ? 1 : on == 0 ? 0 : -1;
    }
    // The entry of the popup at `position` after the window set it up.
    ls::ui::MenuEntry Entry(int position, uint16_t id) {
        return ls::ui::GetMenuEntry(ls::ui::OpenMenuPopup(W(), position), id);
    }
    // The ini file as it stands ("" when there is none).
    std::string IniText() const {
        std::string text;
        ls::platform::ReadWholeFile(dir.File("linescope.ini"), text);
        return text;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.Boxes()) texts.push_back(b.text);
        return texts;
    }

    TempDir dir;
    EnvValue iniPath{"LINESCOPE_INI", dir.File("linescope.ini")};
    EnvValue registryRoot{"LINESCOPE_REGISTRY_ROOT", dir.File("registry")};
    ls::ui::ManualClock clock{1000};
    ScriptedUi ui;
    FakeSources sources;
    FakePriorities priorities;
    FakeDocuments documents;
    FakeCompanions companions;
    FixedSpace space;
    ls::platform::Registry registry{dir.File("registry")};
    ls::recorder::RecorderSettings settings;
    const ls::ui::ResourceLibrary* english = nullptr;
    ls::recorder::MainWindowEnvironment env;
    std::unique_ptr<ls::recorder::MainWindow> window;
};

// The fixture of the window's own tests, in each of their files.
struct MainWindowTest : ::testing::Test, MainWindowFixture {};

// Waits (in real time: the decode thread runs on its own) until a box is shown.
inline bool WaitForBox(const ls::ui::HeadlessBackend& ui, size_t count) {
    return PumpUntil([&] { return ui.Boxes().size() >= count; });
}

} // namespace ls::test
