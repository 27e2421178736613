// The print back end without a printer: a recording device.
#include "HeadlessPrinter.h"

#include "Windows.h"

namespace ls::ui {

// Writes each document into a PrintJobRecord of its owner: the start of a document appends the
// record, the pages and texts that follow fill it, and the end or the abort marks it. So a
// document must be started before anything else is recorded. The device keeps a plain pointer to
// the owner, which must outlive it.
class HeadlessPrinter::Device : public PrinterDevice {
public:
    explicit Device(HeadlessPrinter* owner) : owner_(owner) {}

    int PageWidth() const override { return owner_->width_; }
    int PageHeight() const override { return owner_->height_; }
    TextMetrics Metrics() const override {
        const FontDesc* font = SelectedFont();
        return font ? TextMetrics{font->height, 0} : owner_->default_;
    }
    // The halving comes first and drops the remainder: 5 characters at height 15 measure 5 * 7 =
    // 35, not 37.
    int TextWidth(const std::string& text) const override { return int(text.size()) * (Metrics().height / 2); }

protected:
    bool DoStartDocument(const std::string& name) override {
        std::lock_guard<std::mutex> g(owner_->lock_);
        owner_->jobs_.emplace_back();
        owner_->jobs_.back().name = name;
        // An index, not a pointer: the next document may make the vector move its records.
        job_ = owner_->jobs_.size() - 1;
        return true;
    }
    bool DoStartPage() override {
        int page = 0;
        // Copied under the lock but called after it is released, because a hook that calls Jobs()
        // or a setter takes the same mutex, which is not recursive.
        std::function<void(int)> hook;
        {
            std::lock_guard<std::mutex> g(owner_->lock_);
            page = ++owner_->jobs_[job_].pages;
            hook = owner_->pageHook_;
        }
        // Set before the hook runs, so text drawn from within the hook is recorded on this page.
        page_ = page;
        if (hook) hook(page);
        return true;
    }
    bool DoEndPage() override {
        std::lock_guard<std::mutex> g(owner_->lock_);
        ++owner_->jobs_[job_].pagesEnded;
        // Text drawn before the next page starts is recorded with page 0.
        page_ = 0;
        return true;
    }
    void DoDrawText(const std::string& text, const Rect& rect, uint32_t format) override {
        const FontDesc* selected = SelectedFont();
        const FontDesc font = selected ? *selected : FontDesc{"", owner_->default_.height};
        std::lock_guard<std::mutex> g(owner_->lock_);
        owner_->jobs_[job_].texts.push_back(PrintedText{page_, text, rect, format, font});
    }
    bool DoEndDocument() override {
        std::lock_guard<std::mutex> g(owner_->lock_);
        owner_->jobs_[job_].ended = true;
        return true;
    }
    void DoAbortDocument() override {
        std::lock_guard<std::mutex> g(owner_->lock_);
        PrintJobRecord& job = owner_->jobs_[job_];
        job.aborted = true;
        // Tells a cancelled job from one that the program dropped by itself; both are marked
        // aborted.
        job.cancelled = Cancelled();
    }

private:
    HeadlessPrinter* owner_;
    size_t job_ = 0;
    int page_ = 0;
};

void HeadlessPrinter::AnswerPrintDialog(const Answer& answer) {
    std::lock_guard<std::mutex> g(lock_);
    answers_.push_back(answer);
}

// Devices read the size from here at each call, so a change also reaches a device already handed
// out.
void HeadlessPrinter::SetPage(int width, int height) {
    std::lock_guard<std::mutex> g(lock_);
    width_ = width;
    height_ = height;
}

void HeadlessPrinter::SetDefaultMetrics(const TextMetrics& metrics) {
    std::lock_guard<std::mutex> g(lock_);
    default_ = metrics;
}

void HeadlessPrinter::OnPageStarted(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> g(lock_);
    pageHook_ = std::move(hook);
}

std::vector<PrintDialogRequest> HeadlessPrinter::Dialogs() const {
    std::lock_guard<std::mutex> g(lock_);
    return dialogs_;
}

std::vector<PrintJobRecord> HeadlessPrinter::Jobs() const {
    std::lock_guard<std::mutex> g(lock_);
    return jobs_;
}

int HeadlessPrinter::Unscripted() const {
    std::lock_guard<std::mutex> g(lock_);
    return unscripted_;
}

PrintDialogResult HeadlessPrinter::PrintDialog(const PrintDialogRequest& request) {
    // Stays as it is when the script is empty: chosen is false by default, which makes the dialog
    // a cancelled one.
    Answer answer;
    {
        std::lock_guard<std::mutex> g(lock_);
        dialogs_.push_back(request);
        if (answers_.empty()) {
            ++unscripted_;
        } else {
            answer = answers_.front();
            answers_.pop_front();
        }
    }
    // While the dialog is up: what the step posts is dispatched as the
    // dialog's own loop would; a dialog that the end of the modal runs
    // reached meanwhile is cancelled.
    if (answer.whileUp) {
        answer.whileUp();
        PumpPending();
        if (ModalRunEnding()) answer.chosen = false;
    }
    PrintDialogResult result;
    result.chosen = answer.chosen;
    if (!answer.chosen) return result;
    result.fromPage = answer.fromPage;
    result.toPage = answer.toPage;
    // With noDevice the result is still chosen, with its page range, but its device is null.
    if (!answer.noDevice) result.device = std::make_unique<Device>(this);
    return result;
}

} // namespace ls::ui
