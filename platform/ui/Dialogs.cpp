// The boxes and dialogs of the back end in use, and what a box answers
// where no button of it was clicked.
#include "Dialogs.h"

#include <atomic>

#include "Controls.h"
#include "HeadlessBackend.h"
#include "UiLanguage.h"

namespace ls::ui {

namespace {

HeadlessBackend gDefault;
std::atomic<DialogBackend*> gBackend{&gDefault};

// What a box of each style answers without a click on one of its buttons,
// one row per style: Escape and its close button (0: it takes neither),
// and an end by the program. A box of another style shows OK alone.
struct BoxAnswers {
    uint32_t buttons; // mb::k..., the style's buttons
    int escape;
    int ended;
};
constexpr BoxAnswers kBoxAnswers[] = {
    {mb::kOk, mb::kIdOk, mb::kIdOk},
    {mb::kOkCancel, mb::kIdCancel, mb::kIdCancel},
    {mb::kYesNo, 0, mb::kIdNo},
};

const BoxAnswers& AnswersOf(uint32_t style) {
    for (const BoxAnswers& answers : kBoxAnswers)
        if (answers.buttons == (style & mb::kButtonsMask)) return answers;
    return kBoxAnswers[0];
}

} // namespace

void DialogBackend::RunModal(WindowHandle window) { RunModalLoop(window); }

void DialogBackend::SetWaitCursor(bool) {}

void DialogBackend::KeepDrawn() {}

int DialogBackend::TextWidth(const FontDesc&, const std::string& text) { return DefaultTextWidth(text); }

DialogBackend& Backend() { return *gBackend.load(); }
void SetBackend(DialogBackend* backend) { gBackend = backend ? backend : &gDefault; }

int EndedBoxAnswer(uint32_t style) { return AnswersOf(style).ended; }

int EscapeAnswer(uint32_t style) { return AnswersOf(style).escape; }

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t style) {
    const ModalRun run;
    if (run.Ending()) return EndedBoxAnswer(style);
    return Backend().MessageBox(BoxRequest{owner, text, caption, style, BoxButtonTexts(style)});
}

FileDialogResult FileDialog(const FileDialogRequest& request) {
    const ModalRun run;
    if (run.Ending()) return FileDialogResult{};
    return Backend().FileDialog(request);
}

void KeepDrawn() { Backend().KeepDrawn(); }

} // namespace ls::ui
