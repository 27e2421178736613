#pragma once
#include <memory>
#include <string>

#include "Printing.h"

// The Qt back end's printer device without its print dialog: a device that
// prints into a PDF file, as the dialog's choice of printing to a file does.
// The tests print through it offscreen; it needs Qt's application object.
namespace ls::ui::qt {

// A device whose document goes to the PDF file `path` (made at the first
// page, removed again when the document is aborted).
std::unique_ptr<PrinterDevice> MakePdfPrinterDevice(const std::string& path);

} // namespace ls::ui::qt
