// The scripted back end of tests and unattended runs.
#include "HeadlessBackend.h"

#include "Windows.h"

namespace ls::ui {

void HeadlessBackend::AnswerBox(int button) {
    std::lock_guard<std::mutex> g(lock_);
    boxAnswers_.push_back({button, nullptr});
}

void HeadlessBackend::AnswerBoxAfter(std::function<void()> whileUp, int button) {
    std::lock_guard<std::mutex> g(lock_);
    boxAnswers_.push_back({button, std::move(whileUp)});
}

void HeadlessBackend::DismissBox(Dismissal) {
    // Escape and the close button take one road: EscapeAnswer.
    std::lock_guard<std::mutex> g(lock_);
    boxAnswers_.push_back({0, nullptr, true});
}

int HeadlessBackend::RefusedDismissals() const {
    std::lock_guard<std::mutex> g(lock_);
    return refusedDismissals_;
}

void HeadlessBackend::AnswerFileDialog(const FileDialogResult& result) {
    std::lock_guard<std::mutex> g(lock_);
    fileAnswers_.push_back(result);
}

void HeadlessBackend::AnswerModal(ModalStep step) {
    std::lock_guard<std::mutex> g(lock_);
    modalSteps_.push_back(std::move(step));
}

int HeadlessBackend::ModalRuns() const {
    std::lock_guard<std::mutex> g(lock_);
    return modalWindowsRun_;
}

std::vector<BoxRequest> HeadlessBackend::Boxes() const {
    std::lock_guard<std::mutex> g(lock_);
    return boxes_;
}

std::vector<FileDialogRequest> HeadlessBackend::FileDialogs() const {
    std::lock_guard<std::mutex> g(lock_);
    return fileDialogs_;
}

int HeadlessBackend::Beeps() const {
    std::lock_guard<std::mutex> g(lock_);
    return beeps_;
}

int HeadlessBackend::Unscripted() const {
    std::lock_guard<std::mutex> g(lock_);
    return unscripted_;
}

std::vector<WindowHandle> HeadlessBackend::BroughtToFront() const {
    std::lock_guard<std::mutex> g(lock_);
    return fronted_;
}

void HeadlessBackend::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    boxAnswers_.clear();
    fileAnswers_.clear();
    modalSteps_.clear();
    modalWindowsRun_ = 0;
    boxes_.clear();
    fileDialogs_.clear();
    fronted_.clear();
    beeps_ = unscripted_ = refusedDismissals_ = 0;
}

void HeadlessBackend::SetScreen(const Rect& screen, const Rect& workArea) {
    std::lock_guard<std::mutex> g(lock_);
    screen_ = screen;
    workArea_ = workArea;
}

void HeadlessBackend::SetCursor(Point p) {
    std::lock_guard<std::mutex> g(lock_);
    cursor_ = p;
}

int HeadlessBackend::MessageBox(const BoxRequest& request) {
    std::unique_lock<std::mutex> lk(lock_);
    boxes_.push_back(request);
    // Escape and the close button end the box only where they answer.
    while (!boxAnswers_.empty() && boxAnswers_.front().dismissal) {
        boxAnswers_.pop_front();
        if (const int answer = EscapeAnswer(request.style)) return answer;
        ++refusedDismissals_;
    }
    if (boxAnswers_.empty()) {
        ++unscripted_;
        const uint32_t buttons = request.style & mb::kButtonsMask;
        return buttons == mb::kYesNo ? mb::kIdYes : mb::kIdOk;
    }
    BoxAnswer answer = std::move(boxAnswers_.front());
    boxAnswers_.pop_front();
    if (!answer.whileUp) return answer.button;
    const size_t depth = boxesUp_.size();
    boxesUp_.push_back({ModalRunsOpen(), false});
    lk.unlock();
    // Without the lock: the window's procedures may ask for boxes too.
    answer.whileUp();
    PumpUntilQuit();
    lk.lock();
    const bool ended = boxesUp_[depth].ended;
    boxesUp_.resize(depth);
    return ended ? EndedBoxAnswer(request.style) : answer.button;
}

void HeadlessBackend::EndModals(size_t first) {
    std::lock_guard<std::mutex> g(lock_);
    for (BoxUp& box : boxesUp_)
        if (box.runs > first) box.ended = true;
}

FileDialogResult HeadlessBackend::FileDialog(const FileDialogRequest& request) {
    std::lock_guard<std::mutex> g(lock_);
    fileDialogs_.push_back(request);
    if (!fileAnswers_.empty()) {
        FileDialogResult r = fileAnswers_.front();
        fileAnswers_.pop_front();
        return r;
    }
    ++unscripted_;
    return FileDialogResult{};
}

void HeadlessBackend::Beep(uint32_t) {
    std::lock_guard<std::mutex> g(lock_);
    ++beeps_;
}

Rect HeadlessBackend::Screen() {
    std::lock_guard<std::mutex> g(lock_);
    return screen_;
}

Rect HeadlessBackend::WorkArea() {
    std::lock_guard<std::mutex> g(lock_);
    return workArea_;
}

Point HeadlessBackend::Cursor() {
    std::lock_guard<std::mutex> g(lock_);
    return cursor_;
}

void HeadlessBackend::BringToFront(WindowHandle window) {
    std::lock_guard<std::mutex> g(lock_);
    fronted_.push_back(window);
}

void HeadlessBackend::RunModal(WindowHandle window) {
    ModalStep step;
    {
        std::lock_guard<std::mutex> g(lock_);
        ++modalWindowsRun_;
        if (!modalSteps_.empty()) {
            step = std::move(modalSteps_.front());
            modalSteps_.pop_front();
        } else {
            ++unscripted_;
        }
    }
    // The step runs without the lock: the window's procedures may ask for boxes.
    if (step) step(window);
    // What the step left waiting; a quit among it ends the modal run as in
    // the modal loop (the window is not closed by its close button then),
    // and stays for the program's loop. So does the end of the modal runs:
    // the caller ends its window without asking.
    if (PumpUntilQuit() || ModalRunEnding()) return;
    if (IsWindow(window)) SendMessage(window, msg::kClose);
    PumpUntilQuit();
}

bool HeadlessBackend::PumpUntilQuit() {
    Message m;
    while (PeekMessage(m)) {
        if (m.message == msg::kQuit) {
            PostQuitMessage(int(m.wParam));
            return true;
        }
        DispatchMessage(m);
    }
    return false;
}

void HeadlessBackend::SetWaitCursor(bool on) {
    std::lock_guard<std::mutex> g(lock_);
    waitCursor_ = on;
}

bool HeadlessBackend::WaitCursor() const {
    std::lock_guard<std::mutex> g(lock_);
    return waitCursor_;
}

} // namespace ls::ui
