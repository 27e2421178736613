// The Qt back end's message loop: the layer's messages and timers taken
// inside Qt's event loop and inside every loop of Qt's that runs for the
// layer (a box, a dialog, a sheet, a modal loop), and the drawing that goes
// on while the program is busy (KeepDrawn).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <climits>
#include <utility>

#include "QtImpl.h"

namespace ls::ui::qt {

namespace {

const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());

// Takes the wake-ups of the queue on the GUI thread.
class Pump : public QObject {
public:
    explicit Pump(QtBackend::Impl* impl) : impl_(impl) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() != kWakeEvent) return QObject::event(e);
        impl_->wakePending = false;
        if (impl_->holdLayer) impl_->layerHeld = true;
        else impl_->PumpNow();
        return true;
    }

private:
    QtBackend::Impl* impl_;
};

// Called with the queue's lock held, on any thread: one wake-up waits at a time.
void Wake(void* context) {
    auto* impl = static_cast<QtBackend::Impl*>(context);
    if (!impl->wakePending.exchange(true)) QCoreApplication::postEvent(impl->pump, new QEvent(kWakeEvent));
}

// A modal loop inside Qt's: the layer's messages come as Qt's events.
void RunModalInQt(WindowHandle window) {
    QtBackend::Impl* impl = QtBackend::Impl::current;
    if (!impl) return;
    const QtBackend::Impl::LoopScope loop(*impl, window);
    impl->PumpNow();
    while (IsWindow(window) && !impl->quit && !ModalRunEnding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Takes what the user gives out of Qt's events while KeepDrawn runs.
class InputDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease: return true;
        case QEvent::Close:
            // A window's close button: refused, so that the window stays.
            event->ignore();
            return true;
        default: return false;
        }
    }
};

} // namespace

void QtBackend::Impl::StartLoop() {
    pump = new Pump(this);
    timer = new QTimer(pump);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, pump, [this] {
        if (holdLayer) layerHeld = true;
        else PumpNow();
    });
    SetMessageLoopRunner(&QtBackend::RunLoop);
    SetModalLoopRunner(&RunModalInQt);
    SetQueueWaker(&Wake, this);
}

int QtBackend::RunLoop(WindowHandle mainWindow) {
    QtBackend::Impl* impl = Impl::current;
    if (!impl) return 0;
    impl->mainWindow = mainWindow;
    impl->programLoop = true;
    // A quit taken by a modal run before this loop (a wizard that ended the
    // program before its loop began) is this loop's end.
    if (!impl->quit) impl->PumpNow(); // what waits already; a quit among it ends the loop before it runs
    int code = impl->quitCode;
    if (!std::exchange(impl->quit, false)) {
        impl->mainLoopRunning = true;
        code = QApplication::exec();
        impl->mainLoopRunning = false;
        impl->quit = false;
    }
    impl->programLoop = false;
    return code;
}

QtBackend::Impl::LoopScope::LoopScope(Impl& impl, WindowHandle window, QEventLoop* sheetLoop, QWidget* dialog)
    : impl_(impl) {
    QWidget* widget = dialog;
    if (!widget)
        if (QWidget* w = impl_.WidgetOf(window)) widget = w->window();
    impl_.loops.push_back(Loop{window, sheetLoop, widget, ModalRunsOpen()});
}

QtBackend::Impl::LoopScope::~LoopScope() {
    impl_.loops.pop_back();
    Wake(&impl_);
}

void QtBackend::Impl::PumpNow() {
    // Once the window of the innermost loop has gone, the rest waits for its run's caller.
    const auto runGoesOn = [this] {
        return loops.empty() || loops.back().window == kNoWindow || IsWindow(loops.back().window);
    };
    Message m;
    while (runGoesOn() && PeekMessage(m)) {
        if (m.message == msg::kQuit) {
            quit = true;
            quitCode = int(m.wParam);
            if (mainLoopRunning) {
                QCoreApplication::exit(quitCode);
            } else {
                // Before the program's loop (a modal run of its own): only the
                // sheets' loops end, so that Qt's loops still run afterwards.
                for (const Loop& loop : loops)
                    if (loop.sheetLoop) loop.sheetLoop->quit();
            }
            return;
        }
        // The timers go on while the handler runs a loop of its own (a box).
        Rearm();
        DispatchForLoop(m, mainWindow);
    }
    Rearm();
}

void QtBackend::Impl::Rearm() {
    const uint64_t due = NextTimerDueMs();
    if (due == kNoDeadline) {
        timer->stop();
        return;
    }
    const uint64_t now = ThreadClockNowMs();
    const uint64_t wait = due > now ? due - now : 0;
    timer->start(int(wait > uint64_t(INT_MAX) ? INT_MAX : wait));
}

void QtBackend::KeepDrawn() {
    if (impl_->holdLayer || !OnGuiThread()) return;
    impl_->holdLayer = true;
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
    impl_->holdLayer = false;
    // What came for the layer meanwhile is taken by its loop.
    if (std::exchange(impl_->layerHeld, false)) Wake(impl_.get());
}

} // namespace ls::ui::qt
