#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "Printing.h"

// The print back end without a printer: the print dialog is answered from a
// script (cancelled when nothing is scripted, counted as unscripted), and
// the device it hands back records every document, page and text, so that a
// test reads the layout. A made font measures its height with no leading,
// and a text half that height per character; the default font and the page
// size are set by the test.
//
//   HeadlessPrinter printer;  SetPrintBackend(&printer);
//   printer.AnswerPrintDialog({true, 2, 3});
//   ...                                    // the code under test prints
//   EXPECT_EQ(printer.Jobs().at(0).pages, 2);
namespace ls::ui {

struct PrintedText {
    int page = 0; // the page it was drawn on: 1 for the first started, 0 for none
    std::string text;
    Rect rect;
    uint32_t format = 0;
    FontDesc font; // the default font: face "" and the default height
};

struct PrintJobRecord {
    std::string name;
    int pages = 0; // pages started
    int pagesEnded = 0;
    std::vector<PrintedText> texts;
    bool ended = false;     // EndDocument went through
    bool cancelled = false; // the abort procedure cancelled it
    bool aborted = false;   // AbortDocument dropped it
};

class HeadlessPrinter : public PrintBackend {
public:
    struct Answer {
        bool chosen = false;
        int fromPage = 1;
        int toPage = 0xFFFF;
        bool noDevice = false; // the printer gives no device
        // Runs while the dialog is up, before it answers (empty: none).
        std::function<void()> whileUp = nullptr;
    };
    void AnswerPrintDialog(const Answer& answer);
    void SetPage(int width, int height);
    void SetDefaultMetrics(const TextMetrics& metrics);
    // Called, on the printing thread, after a page was started (with its
    // number in the job, from 1): where a test does what a user does meanwhile.
    void OnPageStarted(std::function<void(int page)> hook);

    std::vector<PrintDialogRequest> Dialogs() const;
    std::vector<PrintJobRecord> Jobs() const;
    int Unscripted() const;

    PrintDialogResult PrintDialog(const PrintDialogRequest& request) override;

private:
    class Device;
    friend class Device;

    mutable std::mutex lock_;
    std::deque<Answer> answers_;
    std::vector<PrintDialogRequest> dialogs_;
    std::vector<PrintJobRecord> jobs_;
    std::function<void(int)> pageHook_;
    int unscripted_ = 0;
    int width_ = 1000;
    int height_ = 1200;
    TextMetrics default_{18, 2};
};

} // namespace ls::ui
