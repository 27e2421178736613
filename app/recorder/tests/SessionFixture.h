#pragma once
#include <cstring>
#include <memory>
#include <string>

#include "RecorderFakes.h"
#include "SessionFakes.h"
#include "TempFiles.h"
#include "TraceSession.h"
#include "Windows.h"

// A recording session in a temporary folder with fake sources, a main window
// that collects what is posted to it, and the headless dialogs.
namespace ls::test {

struct SessionFixture {
    SessionFixture() {
        env.sources = &sources;
        env.life = &life;
        std::strcpy(settings.userName, "monitor");
        std::strcpy(settings.password, "pw-secret");
        settings.maxTraceDepth = 128;
        settings.dChannel = 1;
        settings.capiMessageBits = 4;
        settings.b3MessageBits = 8;
        for (unsigned off = 0; off <= 76; off += 2) ls::recorder::SetOptionWord(settings, off, 1);
        ls::ui::WindowDesc desc;
        window =
            ls::ui::CreateWindow(desc, [this](ls::ui::WindowHandle, uint32_t m, ls::ui::WParam w, ls::ui::LParam l) {
                if (m != ls::ui::msg::kCreate && m != ls::ui::msg::kDestroy) posted.push_back({window, m, w, l});
                return ls::ui::LResult(0);
            });
        pro = dir.File("report1.pro");
        txt = dir.File("report1.txt");
        trace = dir.File("report1.cdm");
    }
    ~SessionFixture() {
        if (session) session->Close();
        session.reset();
        ls::ui::PumpPending();
        ls::ui::DestroyWindow(window);
    }

    // Opens a recording of the connection type (1: link, 3: CAPI); `current`
    // makes it the recording session first, as the main window does.
    int Open(uint16_t connectionType, uint16_t saveMode = 2, uint32_t viewing = 0x000100, bool current = false) {
        session = std::make_unique<ls::recorder::TraceSession>(env);
        session->SetLocalTime(&FixedTime);
        if (current) ls::recorder::SetRecordingSession(session.get());
        return session->Open({.owner = window,
                              .sessionKind = ls::recorder::TraceSession::kRecording,
                              .capiInterface = "capi20.so",
                              .devicePath = "\\\\.\\ISDN1",
                              .reports = {pro, txt, trace},
                              .settings = settings,
                              .viewingFlags = viewing,
                              .saveMode = saveMode,
                              .connectionType = connectionType,
                              .port = 18246,
                              .ipAddress = "10.0.0.1",
                              .applicationName = "TavrinTRACE"});
    }
    std::vector<Bytes> Records() const { return RecordsOf(trace); }
    std::vector<uint16_t> Commands() const {
        std::vector<uint16_t> c;
        for (const Bytes& r : Records()) c.push_back(CommandOf(r));
        return c;
    }
    // Takes what was posted to the window.
    std::vector<ls::ui::Message> Posted() {
        ls::ui::PumpPending();
        return posted;
    }
    std::string Text(const std::string& path) const {
        std::string s;
        ls::platform::ReadWholeFile(path, s);
        return s;
    }

    TempDir dir;
    ScriptedUi ui;
    FakeSources sources;
    // The recording's life as the main window keeps it (the session's open takes it on).
    ls::recorder::RecordingLife life;
    ls::recorder::SessionEnvironment env;
    ls::recorder::TraceSettings settings{};
    ls::ui::WindowHandle window = 0;
    std::vector<ls::ui::Message> posted;
    std::string pro, txt, trace;
    std::unique_ptr<ls::recorder::TraceSession> session;
};

} // namespace ls::test
