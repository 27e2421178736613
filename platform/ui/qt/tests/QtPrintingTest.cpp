// The Qt back end's printer device printing into a PDF file offscreen: the
// pages and the texts on each, a document without pages, and the abort that
// leaves no file behind. The PDF is read back with poppler.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "QtPrinting.h"
#include "TempFiles.h"

using namespace ls::ui;

namespace {

// Qt's application object, offscreen, made once for the whole binary.
void NeedApplication() {
    static int argc = 1;
    static char name[] = "ui_qt_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The text of each page of the PDF file; empty when it is no PDF.
std::vector<std::string> PageTexts(const std::string& path) {
    std::vector<std::string> texts;
    const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc) return texts;
    for (int i = 0; i < doc->pages(); ++i) {
        const std::unique_ptr<poppler::page> page(doc->create_page(i));
        const poppler::byte_array b = page ? page->text().to_utf8() : poppler::byte_array{};
        texts.emplace_back(b.begin(), b.end());
    }
    return texts;
}

// A page as the recorder prints it: a centred header with the file's name,
// the page number at the right, then a body line.
void PrintPage(PrinterDevice& dc, int page) {
    ASSERT_TRUE(dc.StartPage());
    const int w = dc.PageWidth(), h = dc.PageHeight();
    const int step = dc.Metrics().height;
    const Rect header{w / 10, h / 30, w * 9 / 10, h / 30 + step};
    EXPECT_TRUE(dc.DrawText("/data/report1.txt", header, dt::kCenter | dt::kSingleLine));
    EXPECT_TRUE(dc.DrawText("Page: " + std::to_string(page), header, dt::kRight | dt::kSingleLine));
    const Rect body{w / 10, header.bottom + step, w * 9 / 10, header.bottom + 2 * step};
    EXPECT_TRUE(dc.DrawText("body line " + std::to_string(page), body, dt::kLeft | dt::kSingleLine));
    ASSERT_TRUE(dc.EndPage());
}

} // namespace

TEST(QtPrinting, EveryPageWithItsHeaderIntoThePdfFile) {
    NeedApplication();
    ls::test::TempDir dir;
    const std::string pdf = dir.File("job.pdf");
    {
        const std::unique_ptr<PrinterDevice> dc = qt::MakePdfPrinterDevice(pdf);
        ASSERT_NE(dc, nullptr);
        EXPECT_GT(dc->PageWidth(), 0);
        EXPECT_GT(dc->PageHeight(), dc->PageWidth()); // portrait
        EXPECT_GT(dc->Metrics().height, 0);
        EXPECT_GT(dc->TextWidth("Page: 10"), dc->TextWidth("Page: 1"));
        ASSERT_TRUE(dc->StartDocument("report1.txt"));
        for (int page = 1; page <= 3; ++page) PrintPage(*dc, page);
        ASSERT_TRUE(dc->EndDocument());
    }
    const std::vector<std::string> pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const std::string& text = pages[size_t(page - 1)];
        EXPECT_NE(text.find("/data/report1.txt"), std::string::npos) << text;
        EXPECT_NE(text.find("body line " + std::to_string(page)), std::string::npos) << text;
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(text.find("Page: " + std::to_string(other)) != std::string::npos, other == page)
                << "page " << page << ": " << text;
    }
}

TEST(QtPrinting, ADocumentWithoutPagesMakesNoFile) {
    NeedApplication();
    ls::test::TempDir dir;
    const std::string pdf = dir.File("empty.pdf");
    const std::unique_ptr<PrinterDevice> dc = qt::MakePdfPrinterDevice(pdf);
    ASSERT_TRUE(dc->StartDocument("empty"));
    EXPECT_TRUE(dc->EndDocument());
    EXPECT_FALSE(Exists(pdf));
}

TEST(QtPrinting, AnAbortedJobLeavesNoFile) {
    NeedApplication();
    ls::test::TempDir dir;
    // Aborted by the program after a page.
    const std::string first = dir.File("aborted.pdf");
    {
        const std::unique_ptr<PrinterDevice> dc = qt::MakePdfPrinterDevice(first);
        ASSERT_TRUE(dc->StartDocument("aborted"));
        PrintPage(*dc, 1);
        ASSERT_TRUE(dc->StartPage());
        dc->AbortDocument();
        EXPECT_FALSE(dc->EndDocument()); // nothing left to end
    }
    EXPECT_FALSE(Exists(first));

    // Cancelled by the abort procedure on the second page.
    const std::string second = dir.File("cancelled.pdf");
    {
        const std::unique_ptr<PrinterDevice> dc = qt::MakePdfPrinterDevice(second);
        int asked = 0;
        // Asked at the document's start, then at the page's start, its three
        // texts and its end: the seventh question is the second page's.
        dc->SetAbortProc([&](PrinterDevice&, int) { return ++asked < 7; });
        ASSERT_TRUE(dc->StartDocument("cancelled"));
        PrintPage(*dc, 1);
        EXPECT_FALSE(dc->StartPage());
        EXPECT_TRUE(dc->Cancelled());
    }
    EXPECT_FALSE(Exists(second));
}
