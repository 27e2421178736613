// The printer device's job states and the choice of print back end.
#include "Printing.h"

#include <atomic>

#include "HeadlessPrinter.h"

namespace ls::ui {

FontId PrinterDevice::CreateFont(const FontDesc& desc) {
    if (desc.height <= 0) return kDefaultFont;
    fonts_.push_back(desc);
    return FontId(fonts_.size());
}

FontId PrinterDevice::SelectFont(FontId font) {
    const FontId previous = selected_;
    if (font >= 0 && size_t(font) <= fonts_.size()) selected_ = font;
    return previous;
}

bool PrinterDevice::Continue() {
    if (cancelled_) return false;
    ProcessEvents();
    if ((job_ && job_->Ending()) || (abortProc_ && !abortProc_(*this, 0))) Cancel();
    return !cancelled_;
}

void PrinterDevice::Cancel() {
    cancelled_ = true;
    if (started_) DoAbortDocument();
    started_ = false;
    job_.reset();
}

bool PrinterDevice::StartDocument(const std::string& name) {
    if (started_ || !Continue()) return false;
    started_ = DoStartDocument(name);
    // A job that never goes on (the process ends inside it) is dropped as a
    // cancelled one is: a print to a file leaves no part printed behind.
    if (started_) job_ = std::make_unique<ModalRun>([this] { Cancel(); });
    return started_;
}

bool PrinterDevice::StartPage() { return started_ && Continue() && DoStartPage(); }

bool PrinterDevice::EndPage() { return started_ && Continue() && DoEndPage(); }

bool PrinterDevice::DrawText(const std::string& text, const Rect& rect, uint32_t format) {
    if (!started_ || !Continue()) return false;
    DoDrawText(text, rect, format);
    return true;
}

bool PrinterDevice::EndDocument() {
    if (!started_ || !Continue()) return false;
    started_ = false;
    job_.reset();
    return DoEndDocument();
}

void PrinterDevice::AbortDocument() {
    if (!started_) return;
    started_ = false;
    job_.reset();
    DoAbortDocument();
}

namespace {

std::atomic<PrintBackend*> gBackend{nullptr};

PrintBackend& BuiltIn() {
    static HeadlessPrinter printer;
    return printer;
}

} // namespace

PrintBackend& Printing() {
    PrintBackend* b = gBackend.load();
    return b ? *b : BuiltIn();
}

void SetPrintBackend(PrintBackend* backend) { gBackend.store(backend); }

PrintDialogResult PrintDialog(const PrintDialogRequest& request) {
    const ModalRun run;
    if (run.Ending()) return PrintDialogResult{};
    return Printing().PrintDialog(request);
}

} // namespace ls::ui
