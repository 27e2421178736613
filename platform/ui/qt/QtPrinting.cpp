// The Qt back end's printing: Qt's print dialog, and a printer device that
// paints on the chosen QPrinter.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>
#include <vector>

#include "Printing.h"
#include "QtImpl.h"
#include "QtPrinting.h"
#include "QtText.h"

namespace ls::ui::qt {

namespace {

class QtPrinterDevice : public PrinterDevice {
public:
    explicit QtPrinterDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    ~QtPrinterDevice() override {
        if (painter_.isActive()) painter_.end();
    }

    int PageWidth() const override { return printer_->width(); }
    int PageHeight() const override { return printer_->height(); }
    TextMetrics Metrics() const override {
        const QFontMetrics m(CurrentFont(), printer_.get());
        return TextMetrics{m.height(), m.leading() > 0 ? m.leading() : 0};
    }
    int TextWidth(const std::string& text) const override {
        return QFontMetrics(CurrentFont(), printer_.get()).horizontalAdvance(FromText(text));
    }

protected:
    bool DoStartDocument(const std::string& name) override {
        printer_->setDocName(FromText(name));
        pages_ = 0;
        return true;
    }
    bool DoStartPage() override {
        // The painter starts with the first page, so that a document
        // without pages prints nothing; each further page is a new one.
        if (!painter_.isActive()) return painter_.begin(printer_.get());
        return pages_ == 0 || printer_->newPage();
    }
    bool DoEndPage() override {
        ++pages_;
        return true;
    }
    void DoDrawText(const std::string& text, const Rect& rect, uint32_t format) override {
        if (!painter_.isActive()) return;
        const QFont font = CurrentFont();
        painter_.setFont(font);
        const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
        QString s = FromText(text);
        if (format & (dt::kEndEllipsis | dt::kWordEllipsis))
            s = QFontMetrics(font, printer_.get()).elidedText(s, Qt::ElideRight, r.width());
        const Qt::Alignment align = format & dt::kRight    ? Qt::AlignRight
                                    : format & dt::kCenter ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
        painter_.drawText(r, int(align | Qt::AlignTop | Qt::TextSingleLine), s);
    }
    bool DoEndDocument() override { return !painter_.isActive() || painter_.end(); }
    void DoAbortDocument() override {
        if (!painter_.isActive()) return;
        const bool aborted = printer_->abort();
        painter_.end();
        // Printing to a file cannot be aborted: the part printed goes.
        if (!aborted && !printer_->outputFileName().isEmpty()) QFile::remove(printer_->outputFileName());
    }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    // The selected font as Qt draws it: its face, or the system's stand-in
    // for a face it lacks (a fixed-pitch one for "Courier New").
    QFont CurrentFont() const {
        const FontDesc* desc = SelectedFont();
        if (!desc) {
            // The printer's own font, whatever the desktop's size: text set in
            // a fixed-pitch face of its height fits 78 columns into four fifths
            // of an A4 or Letter page (the width the report lines wrap to).
            QFont f = QApplication::font();
            f.setPointSizeF(8.0);
            return f;
        }
        QFont f(FromText(desc->face));
        f.setPixelSize(desc->height);
        f.setWeight(QFont::Weight(desc->weight));
        f.setItalic(desc->italic);
        f.setUnderline(desc->underline);
        return f;
    }

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    int pages_ = 0;
};

class QtPrintBackend : public PrintBackend {
public:
    explicit QtPrintBackend(QtBackend::Impl* impl) : impl_(impl) {}

    PrintDialogResult PrintDialog(const PrintDialogRequest& request) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setCopyCount(request.copies);
        printer->setFromTo(0, 0);
        QWidget* owner = impl_->WidgetOf(request.owner);
        auto* dialog = new QPrintDialog(printer.get(), owner ? owner->window() : nullptr);
        dialog->setMinMax(request.minPage, request.maxPage);
        QAbstractPrintDialog::PrintDialogOptions options = dialog->options();
        options |= QAbstractPrintDialog::PrintPageRange;
        if (request.noSelection) options &= ~QAbstractPrintDialog::PrintSelection;
        dialog->setOptions(options);
        PrintDialogResult result;
        if (!impl_->Exec(dialog, nullptr)) return result;
        result.chosen = true;
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            result.fromPage = printer->fromPage();
            result.toPage = printer->toPage() > 0 ? printer->toPage() : request.maxPage;
        } else {
            result.fromPage = request.fromPage;
            result.toPage = request.toPage;
        }
        if (printer->isValid()) result.device = std::make_unique<QtPrinterDevice>(std::move(printer));
        return result;
    }

private:
    QtBackend::Impl* impl_;
};

} // namespace

std::unique_ptr<PrintBackend> MakePrintBackend(QtBackend::Impl* impl) { return std::make_unique<QtPrintBackend>(impl); }

std::unique_ptr<PrinterDevice> MakePdfPrinterDevice(const std::string& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QFile::decodeName(path.c_str()));
    return std::make_unique<QtPrinterDevice>(std::move(printer));
}

} // namespace ls::ui::qt
