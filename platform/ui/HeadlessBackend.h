#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "Dialogs.h"

// The back end without a display: every box and dialog is recorded and
// answered from a script that the test (or an unattended run) gives. A box
// without a scripted answer is answered with its first button (OK or Yes), a
// file dialog without one is cancelled; both are counted as unscripted.
//
//   HeadlessBackend ui;  SetBackend(&ui);
//   ui.AnswerBox(mb::kIdNo);
//   ...                       // the code under test asks its question
//   EXPECT_EQ(ui.Boxes().at(0).text, "Overwrite?");
//
// A box may get Escape or its close button instead (DismissBox): it
// answers as EscapeAnswer says, and a Yes/No box, which takes neither,
// stays up for the answer scripted next.
//
// A box may be answered after a step that runs while it is up
// (AnswerBoxAfter): what the step posts is dispatched as the box's own loop
// would, and an end of the modal runs meanwhile (EndModals) ends the box
// with the answer that changes nothing (EndedBoxAnswer).
//
// A modal window (a property sheet) is handed to the next scripted step,
// which works it as a user would (ClickButton, ChooseListItem, ...); when
// the step leaves it open, or there is no step, it is closed as the
// window's close button would (a sheet takes that as Cancel), unless the
// program's quit came meanwhile, which ends the modal run as it stands.
namespace ls::ui {

class HeadlessBackend : public DialogBackend {
public:
    void AnswerBox(int button);
    // The next box runs `whileUp` while it is up, dispatches the thread's
    // messages that wait then, and answers `button` unless it was ended
    // meanwhile (EndModals).
    void AnswerBoxAfter(std::function<void()> whileUp, int button);
    // The next box gets Escape, or a click on its close button, as a person
    // gives them (EscapeAnswer); a box that takes neither stays up.
    enum class Dismissal { kEscape, kCloseButton };
    void DismissBox(Dismissal how);
    int RefusedDismissals() const; // Escapes and closes that a box stayed up at
    void AnswerFileDialog(const FileDialogResult& result);
    using ModalStep = std::function<void(WindowHandle window)>;
    void AnswerModal(ModalStep step);
    int ModalRuns() const; // modal windows run so far

    std::vector<BoxRequest> Boxes() const;
    std::vector<FileDialogRequest> FileDialogs() const;
    int Beeps() const;
    int Unscripted() const;
    std::vector<WindowHandle> BroughtToFront() const;
    void Clear(); // forgets what was asked and what is still scripted

    bool WaitCursor() const; // the wait cursor is shown
    void SetScreen(const Rect& screen, const Rect& workArea);
    void SetCursor(Point p);

    int MessageBox(const BoxRequest& request) override;
    void EndModals(size_t first) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    void Beep(uint32_t style) override;
    Rect Screen() override;
    Rect WorkArea() override;
    Point Cursor() override;
    void BringToFront(WindowHandle window) override;
    void SetWaitCursor(bool on) override;
    void RunModal(WindowHandle window) override;

private:
    // Dispatches what waits; true when a quit came (it stays queued).
    bool PumpUntilQuit();

    struct BoxAnswer {
        int button;
        std::function<void()> whileUp; // may be empty
        bool dismissal = false;        // Escape or the close button, in place of a button
    };

    mutable std::mutex lock_;
    std::deque<BoxAnswer> boxAnswers_;
    // The boxes up while their steps run, innermost last: the modal runs
    // open with each (its own counted), and whether it was ended.
    struct BoxUp {
        size_t runs = 0;
        bool ended = false;
    };
    std::vector<BoxUp> boxesUp_;
    std::deque<FileDialogResult> fileAnswers_;
    std::deque<ModalStep> modalSteps_;
    int modalWindowsRun_ = 0;
    std::vector<BoxRequest> boxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::vector<WindowHandle> fronted_;
    int beeps_ = 0;
    int unscripted_ = 0;
    int refusedDismissals_ = 0;
    bool waitCursor_ = false;
    Rect screen_{0, 0, 1280, 1024};
    Rect workArea_{0, 0, 1280, 984};
    Point cursor_{640, 512};
};

} // namespace ls::ui
