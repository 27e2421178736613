// The Qt back end at the display's loss: Qt's messages watched for the one
// it gives as the display's connection goes, and the program ended without
// Qt before the process ends.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "QtImpl.h"

namespace ls::ui::qt {

namespace {

// What Qt says when the display's connection is gone, just before it ends
// the process as soon as the message's handler returns: the X connection's
// warning (its exit status 1), the same from Xlib's handler of a broken
// connection (Xlib's exit, 1), and the Wayland connection's fatal message
// (an abort). The handler here ends the program first, and the process with
// exit status 1 (kDisplayLostExit).
constexpr const char* kDisplayGone[] = {kX11Broke, "The Wayland connection"};
QtMessageHandler gPreviousHandler = nullptr;

bool SaysTheDisplayWent(QtMsgType type, const QString& text) {
    if (type != QtWarningMsg && type != QtFatalMsg) return false;
    for (const char* gone : kDisplayGone)
        if (text.startsWith(gone)) return true;
    return false;
}

// Qt's messages go where they went before; the one of a connection that went
// ends the program first, on the GUI thread, without Qt.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (gPreviousHandler) gPreviousHandler(type, context, text);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    QtBackend::Impl* impl = QtBackend::Impl::current;
    if (!impl || !OnGuiThread() || !SaysTheDisplayWent(type, text)) return;
    impl->LoseDisplay();
    std::exit(kDisplayLostExit);
}

} // namespace

void QtBackend::Impl::WatchTheDisplay(bool on) {
    if (on) gPreviousHandler = qInstallMessageHandler(&OnQtMessage);
    else qInstallMessageHandler(gPreviousHandler);
}

void QtBackend::Impl::LoseDisplay() {
    // From here no call reaches Qt, whose display is gone (its calls would
    // fail or wait): the layer's own loops take the messages and timers, the
    // headless back end the boxes, and nothing is drawn. The widgets stay
    // until the process ends.
    TakeOutOfTheLayer();
    // The program's end runs where the program has set it, also before its
    // loop (a start that runs in its main window's set-up); once the loop has
    // taken the quit the program has ended, and only the runs still on the
    // stack end.
    if (!quit) OnDisplayLost();
    else AbandonModalRuns();
}

} // namespace ls::ui::qt
