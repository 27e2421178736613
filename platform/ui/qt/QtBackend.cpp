// The Qt back end: message boxes, the screen, and the message
// loop inside Qt's event loop.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QThread>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "QtImpl.h"
#include "QtText.h"
#include "UiLanguage.h"

// Sanitizer builds: the system's D-Bus library, which Qt uses on a desktop,
// keeps an allocation to the end of the process that LeakSanitizer reports
// as a leak, failing the exit code. Allocations made inside that library
// (and only those) are not reported; this back end brings the library in.
// So is fontconfig's, which Qt's fonts keep when the display's loss ends the
// process with Qt still in place.
#if defined(__SANITIZE_ADDRESS__)
#define LS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LS_LEAK_CHECKED 1
#endif
#endif
#ifdef LS_LEAK_CHECKED
// Exported: the sanitizer's runtime looks it up in the program.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }
#endif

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

QtBackend::Impl* gImpl = nullptr;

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

// The application's style with scroll bars whose thumb stands out. Fusion,
// Qt's style where the desktop names none, draws the thumb lighter than its
// groove and as light as the arrow buttons, so that the groove's darker rest
// reads as the thumb: at the bottom while a list shows its top. Here the
// thumb is drawn in the buttons' colour shaded towards their text's (darker
// on a light palette, lighter on a dark one); the rest as the style has it.
class ScrollBarStyle : public QProxyStyle {
public:
    explicit ScrollBarStyle(const QString& base) : QProxyStyle(base) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider))
            return QProxyStyle::drawComplexControl(control, option, painter, widget);
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
        QStyleOptionSlider thumb = *bar;
        thumb.subControls = SC_ScrollBarSlider;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            thumb.palette.setColor(
                group, QPalette::Button,
                Shaded(thumb.palette.color(group, QPalette::Button), thumb.palette.color(group, QPalette::ButtonText)));
        QProxyStyle::drawComplexControl(control, &thumb, painter, widget);
    }

private:
    // A third of the way from the colour to the other one.
    static QColor Shaded(const QColor& from, const QColor& to) {
        auto part = [](int a, int b) { return a + (b - a) / 3; };
        return QColor(part(from.red(), to.red()), part(from.green(), to.green()), part(from.blue(), to.blue()));
    }
};

// A message box whose Escape and close button answer as the layer's rule
// has it (EscapeAnswer): one that has no such answer (Yes/No) shows no close
// button and stays up at Escape and at a close from the window system.
class Box : public QMessageBox {
public:
    Box(QWidget* parent, bool dismissible) : QMessageBox(parent), dismissible_(dismissible) {
        if (!dismissible_) setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!dismissible_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!dismissible_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool dismissible_;
};

// The box's button of an answer (mb::kId...).
QMessageBox::StandardButton StandardButtonOf(int answer) {
    switch (answer) {
    case mb::kIdYes: return QMessageBox::Yes;
    case mb::kIdNo: return QMessageBox::No;
    case mb::kIdCancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

Rect RectOf(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Called with the queue's lock held, on any thread: one wake-up waits at a time.
void Wake(void* context) {
    auto* impl = static_cast<QtBackend::Impl*>(context);
    if (!impl->wakePending.exchange(true)) QCoreApplication::postEvent(impl->pump, new QEvent(kWakeEvent));
}

// The button of a message box (the program's or one of Qt's own) that
// changes nothing: its escape button where one is set, else the one that
// rejects (Cancel), else the one that declines (No), else its only one (OK).
// Null for a box of other buttons.
QAbstractButton* UnchangingButton(const QMessageBox& box) {
    if (QAbstractButton* escape = box.escapeButton()) return escape;
    const QList<QAbstractButton*> buttons = box.buttons();
    for (QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole})
        for (QAbstractButton* b : buttons)
            if (box.buttonRole(b) == role) return b;
    return buttons.size() == 1 ? buttons.front() : nullptr;
}

// Ends a modal widget as the answer that changes nothing would: a message
// box by the button of that answer (a box ended without one gives no
// answer, which a question of Qt's takes as Yes), another dialog as its
// Cancel (rejected), another widget as its close button; one that stays up
// all the same is hidden, which ends a dialog's loop as well.
void EndModalWidget(QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (QAbstractButton* answer = box ? UnchangingButton(*box) : nullptr) answer->click();
    else if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
    else widget->close();
    if (widget->isVisible()) widget->hide();
}

// Qt's popups (a context menu that its exec holds, a drop-down list), the
// innermost first (Qt gives it as the active one), each closed until none
// is left; and a drag that its exec holds, cancelled. Neither is a modal
// widget, and the dialog below returns only once their loops have.
void EndPopupsAndDrags() {
    QPointer<QWidget> last;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == last) break; // it would not go
        last = popup;
        popup->close();
    }
    QDrag::cancel();
}

// The end of the modal runs holds until the thread is back at its top level
// for the modal widgets and popups Qt opens meanwhile as well (a box of Qt's
// own, or its context menu, that a key taken before the end opens in a
// dialog the end closed): each ends as soon as its loop runs, whatever
// opened it. The layer's own boxes and sheets do not open then (their
// entries return as cancelled).
class EndWhileRunsEnd : public QObject {
public:
    explicit EndWhileRunsEnd(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || !EndingModalRuns()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || dynamic_cast<TopWindow*>(widget)) return false;
        // Queued: a dialog's exec (and a menu's) shows it before its loop
        // runs, which the end must find running.
        if (widget->windowType() == Qt::Popup)
            QMetaObject::invokeMethod(
                widget, [widget] { widget->close(); }, Qt::QueuedConnection);
        else if (widget->isModal())
            QMetaObject::invokeMethod(
                widget, [widget] { EndModalWidget(widget); }, Qt::QueuedConnection);
        return false;
    }
};

// The window layer without this back end: its own loops, the headless
// boxes, no drawing, no printing.
void TakeOutOfTheLayer() {
    SetQueueWaker(nullptr, nullptr);
    SetMessageLoopRunner(nullptr);
    SetModalLoopRunner(nullptr);
    SetPresenter(nullptr);
    SetPrintBackend(nullptr);
    SetBackend(nullptr);
}

// What Qt says when the display's connection is gone, just before it ends
// the process as soon as the message's handler returns: the X connection's
// warning (its exit status 1), the same from Xlib's handler of a broken
// connection (Xlib's exit, 1), and the Wayland connection's fatal message
// (an abort). The handler here ends the program first, and the process with
// exit status 1.
constexpr const char* kX11Broke = "The X11 connection broke";
constexpr const char* kDisplayGone[] = {kX11Broke, "The Wayland connection"};
constexpr int kDisplayLostExit = 1;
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
    QtBackend::Impl* impl = gImpl;
    if (!impl || !OnGuiThread() || !SaysTheDisplayWent(type, text)) return;
    impl->LoseDisplay();
    std::exit(kDisplayLostExit);
}

} // namespace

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

int QtBackend::RunLoop(WindowHandle mainWindow) {
    QtBackend::Impl* impl = gImpl;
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

namespace {

// A modal loop inside Qt's: the layer's messages come as Qt's events.
void RunModalInQt(WindowHandle window) {
    QtBackend::Impl* impl = gImpl;
    if (!impl) return;
    impl->EnterModal(window);
    impl->PumpNow();
    while (IsWindow(window) && !impl->quit && !ModalRunEnding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    impl->LeaveModal();
}

} // namespace

void QtBackend::Impl::EnterModal(WindowHandle window) { modalRuns.push_back(window); }

void QtBackend::Impl::LeaveModal() {
    modalRuns.pop_back();
    Wake(this);
}

void QtBackend::Impl::PumpNow() {
    // Once the window of the innermost modal run has gone, the rest waits for the run's caller.
    const auto runGoesOn = [this] {
        return modalRuns.empty() || modalRuns.back() == kNoWindow || IsWindow(modalRuns.back());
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
                // modal loops end, so that Qt's loops still run afterwards.
                for (auto& [window, loop] : modalLoops)
                    if (loop) loop->quit();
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

bool QtBackend::HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return true;
    }
    return false;
}

QtBackend::QtBackend(int& argc, char** argv) : impl_(std::make_unique<Impl>(this)) {
    if (!QCoreApplication::instance()) impl_->application = std::make_unique<QApplication>(argc, argv);
    // Every scrolling widget's scroll bars, the layer's and Qt's own dialogs'.
    if (!dynamic_cast<ScrollBarStyle*>(QApplication::style()))
        QApplication::setStyle(new ScrollBarStyle(QApplication::style()->name()));
    impl_->pump = new Pump(impl_.get());
    impl_->timer = new QTimer(impl_->pump);
    impl_->timer->setSingleShot(true);
    impl_->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(impl_->timer, &QTimer::timeout, impl_->pump, [impl = impl_.get()] {
        if (impl->holdLayer) impl->layerHeld = true;
        else impl->PumpNow();
    });
    gImpl = impl_.get();
    gPreviousHandler = qInstallMessageHandler(&OnQtMessage);
    SetBackend(this);
    impl_->printing = MakePrintBackend(impl_.get());
    SetPrintBackend(impl_->printing.get());
    SetPresenter(this);
    SetMessageLoopRunner(&QtBackend::RunLoop);
    SetModalLoopRunner(&RunModalInQt);
    SetQueueWaker(&Wake, impl_.get());
    // The layer learns where the user puts the focus (a window's deactivation moves nothing).
    QObject::connect(qApp, &QApplication::focusChanged, impl_->pump, [](QWidget*, QWidget* now) {
        bool ok = false;
        const uint h = now ? now->property(kHandleProperty).toUInt(&ok) : 0;
        if (ok && IsWindow(WindowHandle(h))) SetFocus(WindowHandle(h));
    });
    impl_->GiveKeysBackToOwners();
    qApp->installEventFilter(new EndWhileRunsEnd(impl_->pump));
    LanguageChanged();
}

QtBackend::~QtBackend() {
    SetWaitCursor(false);
    if (impl_->translator) QCoreApplication::removeTranslator(impl_->translator.get());
    TakeOutOfTheLayer();
    qInstallMessageHandler(gPreviousHandler);
    gImpl = nullptr;
    // The widgets of windows that are left go before the application.
    for (auto& [window, widget] : impl_->widgets)
        if (widget && !widget->parent()) delete widget.data();
    // So do those of windows destroyed since Qt's loop last ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete impl_->pump;
    impl_->pump = nullptr;
}

bool QtBackend::Impl::Exec(QDialog* dialog, std::vector<QPointer<QDialog>>* list,
                           const std::function<void(QDialog&)>& read) {
    // On the heap and watched: a dialog whose owner goes while it runs goes
    // with it, and its exec returns.
    const QPointer<QDialog> watched(dialog);
    if (list) list->emplace_back(watched);
    EnterModal(kNoWindow);
    const int code = dialog->exec();
    LeaveModal();
    if (list) std::erase(*list, watched);
    if (!watched) return false;
    if (read) read(*dialog);
    delete dialog;
    return code == QDialog::Accepted;
}

int QtBackend::MessageBox(const BoxRequest& request) {
    QWidget* owner = impl_->WidgetOf(request.owner);
    const int escape = EscapeAnswer(request.style);
    auto* box = new Box(owner ? owner->window() : nullptr, escape != 0);
    box->setWindowTitle(FromText(request.caption));
    box->setText(FromText(request.text));
    switch (request.style & mb::kIconMask) {
    case mb::kIconError: box->setIcon(QMessageBox::Critical); break;
    case mb::kIconQuestion: box->setIcon(QMessageBox::Question); break;
    case mb::kIconWarning: box->setIcon(QMessageBox::Warning); break;
    case mb::kIconInformation: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<QMessageBox::StandardButton> buttons;
    switch (request.style & mb::kButtonsMask) {
    case mb::kYesNo: buttons = {QMessageBox::Yes, QMessageBox::No}; break;
    case mb::kOkCancel: buttons = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    default: buttons = {QMessageBox::Ok}; break;
    }
    // The buttons speak the layer's language, as the request gives it.
    const std::vector<std::string> texts =
        request.buttons.size() == buttons.size() ? request.buttons : BoxButtonTexts(request.style);
    QMessageBox::StandardButtons set;
    for (QMessageBox::StandardButton b : buttons) set |= b;
    box->setStandardButtons(set);
    for (size_t i = 0; i < buttons.size(); ++i) box->button(buttons[i])->setText(FromText(texts[i]));
    box->setDefaultButton(buttons.front());
    // Qt's own choice would make No the Escape button of a Yes/No box.
    if (escape) box->setEscapeButton(box->button(StandardButtonOf(escape)));
    QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    impl_->Exec(box, &impl_->boxes, [&clicked](QDialog& d) {
        auto& b = static_cast<QMessageBox&>(d);
        clicked = b.standardButton(b.clickedButton());
    });
    switch (clicked) {
    case QMessageBox::Yes: return mb::kIdYes;
    case QMessageBox::No: return mb::kIdNo;
    case QMessageBox::Cancel: return mb::kIdCancel;
    case QMessageBox::Ok: return mb::kIdOk;
    default: return ClosedBoxAnswer(request.style); // ended by the program, without a button
    }
}

void QtBackend::CloseMessageBoxes() {
    // Rejected, no button is clicked: MessageBox gives the answer that
    // changes nothing.
    for (const QPointer<QDialog>& box : impl_->boxes)
        if (box) box->reject();
}

void QtBackend::EndModals() {
    // Every modal widget of the application, whoever opened it: Qt opens
    // boxes of its own inside its dialogs (a name that does not exist in the
    // file dialog, a file the print dialog would overwrite, its printer's
    // properties), and the dialog's loop returns only after theirs. Qt shows
    // the innermost one as the active one; each is ended until none is left.
    // A sheet of the layer is only hidden: its run ends it as cancelled.
    // Qt's popups and drags run above them.
    EndPopupsAndDrags();
    QPointer<QWidget> last;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == last) break; // it would not go
        last = modal;
        if (dynamic_cast<TopWindow*>(modal)) modal->hide();
        else EndModalWidget(modal);
    }
    // The modal sheets' loops; RunPropertySheet ends each sheet as cancelled.
    for (auto& [window, loop] : impl_->modalLoops)
        if (loop) loop->quit();
}

void QtBackend::LanguageChanged() {
    if (!OnGuiThread()) {
        QMetaObject::invokeMethod(
            impl_->pump, [this] { LanguageChanged(); }, Qt::QueuedConnection);
        return;
    }
    // Qt's own dialogs (file and print dialogs, the texts Qt puts in its
    // widgets) take the language from Debian's translations of qtbase; the
    // English ones are built in, and a language without them stays English.
    const QString locale = FromText(GetUiLanguage().locale);
    if (impl_->translator) {
        QCoreApplication::removeTranslator(impl_->translator.get());
        impl_->translator.reset();
    }
    QLocale::setDefault(QLocale(locale));
    auto translator = std::make_unique<QTranslator>();
    if (!locale.isEmpty() && !locale.startsWith("en") &&
        translator->load("qtbase_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        impl_->translator = std::move(translator);
}

std::string QtBackend::Translate(const char* context, const char* text) {
    return ToText(QCoreApplication::translate(context, text));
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

void QtBackend::Beep(uint32_t) { QApplication::beep(); }

Rect QtBackend::Screen() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? RectOf(s->geometry()) : Rect{0, 0, 1280, 1024};
}

Rect QtBackend::WorkArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? RectOf(s->availableGeometry()) : Rect{0, 0, 1280, 1024};
}

Point QtBackend::Cursor() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

void QtBackend::BringToFront(WindowHandle window) {
    QWidget* w = impl_->WidgetOf(window);
    if (!w) return;
    w = w->window();
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
}

void QtBackend::SetWaitCursor(bool on) {
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

int QtBackend::TextWidth(const FontDesc& font, const std::string& text) {
    const QFontMetrics metrics(FontOfRole(FontRoleOf(font), QApplication::font()));
    return metrics.size(Qt::TextExpandTabs | Qt::TextSingleLine, FromText(text)).width();
}

// ---- what a person sees and does, for tests

namespace {

// The vertical scroll bar of a list or text area and the rows it shows.
void ViewScrolling(const QAbstractScrollArea* area, QtBackend::View& v) {
    const QScrollBar* bar = area->verticalScrollBar();
    v.scrollValue = bar->value();
    v.scrollMinimum = bar->minimum();
    v.scrollMaximum = bar->maximum();
    if (bar->isVisible()) {
        // The bar's parts where its style draws them, as the bar itself asks.
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = bar->sliderPosition();
        o.sliderValue = bar->value();
        o.singleStep = bar->singleStep();
        o.pageStep = bar->pageStep();
        o.upsideDown = bar->invertedAppearance();
        o.subControls = QStyle::SC_All;
        const QPoint at = bar->mapTo(area, QPoint());
        const QStyle* style = bar->style();
        v.scrollGroove =
            RectOf(style->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar).translated(at));
        v.scrollThumb =
            RectOf(style->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar).translated(at));
    }
    const QRect shown = area->viewport()->rect();
    if (auto* list = qobject_cast<const QTreeWidget*>(area)) {
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            if (!list->visualItemRect(list->topLevelItem(r)).intersects(shown)) continue;
            if (v.topRow < 0) v.topRow = r;
            v.bottomRow = r;
        }
    } else if (auto* text = qobject_cast<const QPlainTextEdit*>(area)) {
        v.topRow = text->cursorForPosition(shown.topLeft()).blockNumber();
        v.bottomRow = text->cursorForPosition(shown.bottomLeft()).blockNumber();
    }
}

} // namespace

QtBackend::View QtBackend::ViewOf(WindowHandle window) const {
    View v;
    QWidget* w = impl_->WidgetOf(window);
    if (!w) return v;
    v.drawn = true;
    v.shown = w->isVisible();
    v.active = w->isActiveWindow();
    v.title = ToText(w->windowTitle());
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) v.textCut = w->sizeHint().width() > w->width();
    v.bold = w->font().bold();
    v.underline = w->font().underline();
    v.pointSize = w->font().pointSize();
    if (auto* label = qobject_cast<QLabel*>(w)) v.picture = !label->pixmap().isNull();
    if (auto* frame = qobject_cast<QFrame*>(w)) v.separator = frame->frameShape() == QFrame::HLine;
    if (auto* list = qobject_cast<QTreeWidget*>(w)) {
        v.clientWidth = list->viewport()->width();
        for (int c = 0; c < list->columnCount(); ++c)
            v.columns.push_back(ToText(list->headerItem()->text(c)) + ":" + std::to_string(list->columnWidth(c)));
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = list->topLevelItem(r);
            std::string row;
            for (int c = 0; c < list->columnCount(); ++c) {
                if (c) row += '|';
                row += ToText(item->text(c));
            }
            v.rows.push_back(row);
            const QImage icon = item->icon(0).pixmap(list->iconSize()).toImage();
            v.rowIcons.push_back(icon.isNull() ? 0
                                               : uint32_t(icon.pixel(icon.width() / 2, icon.height() / 2)) & 0xFFFFFF);
            if (item->isSelected()) v.selectedRow = r;
        }
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) ViewScrolling(area, v);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) v.text = ToText(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) v.text = ToText(l->text());
    if (w->isWindow())
        v.closeButton =
            w->windowFlags().testFlag(Qt::WindowCloseButtonHint) || !w->windowFlags().testFlag(Qt::CustomizeWindowHint);
    v.tabStop = w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    if (auto* b = qobject_cast<QPushButton*>(w)) v.pressed = b->isDown() || b->isChecked();
    v.ownCursor = w->testAttribute(Qt::WA_SetCursor);
    auto top = impl_->tops.find(window);
    if (top != impl_->tops.end() && top->second.menuBar) v.menuEntries = int(top->second.menuBar->actions().size());
    for (auto& [h, bar] : impl_->toolbars) {
        if (GetParent(h) != window || !bar.bar) continue;
        for (auto& [command, action] : bar.actions) {
            ++v.toolbarButtons;
            if (action && action->isEnabled()) ++v.toolbarEnabled;
        }
    }
    for (auto& [h, status] : impl_->statusBars) {
        if (GetParent(h) != window || !status.bar) continue;
        v.statusShown = status.bar->isVisible();
        for (size_t i = 0; i < status.parts.size(); ++i) {
            if (i) v.statusTexts += '|';
            if (i) v.statusTips += '|';
            if (!status.parts[i]) continue;
            v.statusTexts += ToText(status.parts[i]->text());
            v.statusTips += ToText(status.parts[i]->toolTip());
        }
    }
    return v;
}

bool QtBackend::ClickMenuEntry(WindowHandle window, uint16_t id) {
    auto top = impl_->tops.find(window);
    if (top == impl_->tops.end()) return false;
    for (MenuAction& m : top->second.actions) {
        if (m.id != id || !m.action) continue;
        // The popup opens first, so that its window sets the entries up.
        for (QObject* p = m.action->parent(); p; p = p->parent())
            if (auto* menu = qobject_cast<QMenu*>(p)) {
                emit menu->aboutToShow();
                break;
            }
        if (!m.action->isEnabled()) return false;
        m.action->trigger();
        return true;
    }
    return false;
}

bool QtBackend::AnswerMessageBox(int button) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    QAbstractButton* b = box->button(StandardButtonOf(button));
    if (!b) return false;
    b->click();
    return true;
}

std::string QtBackend::MessageBoxText() const {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? ToText(box->text()) : std::string();
}

namespace {

// The widget that shows what the window paints and holds: a top-level
// window's client area, else the widget itself.
QWidget* PaintedWidget(const QtBackend::Impl& impl, WindowHandle window) {
    if (TopWindow* top = impl.TopOf(window)) return top->Client();
    return impl.WidgetOf(window);
}

} // namespace

bool QtBackend::ClickListRow(WindowHandle list, int row, bool onPicture) {
    auto* w = qobject_cast<QTreeWidget*>(impl_->WidgetOf(list));
    QTreeWidgetItem* item = w ? w->topLevelItem(row) : nullptr;
    if (!item) return false;
    const QRect cell = w->visualItemRect(item);
    const QPoint at(cell.left() + (onPicture ? w->iconSize().width() / 2 + 2 : w->iconSize().width() + 12),
                    cell.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, w->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &press);
    QApplication::sendEvent(w->viewport(), &release);
    return true;
}

uint32_t QtBackend::PixelAt(WindowHandle window, Point p) const {
    QWidget* w = PaintedWidget(*impl_, window);
    if (!w) return 0;
    const QImage image = w->grab(QRect(p.x, p.y, 1, 1)).toImage();
    return image.isNull() ? 0 : uint32_t(image.pixel(0, 0)) & 0xFFFFFF;
}

bool QtBackend::SavePicture(WindowHandle window, const std::string& path) const {
    QWidget* w = impl_->WidgetOf(window);
    return w && w->window()->grab().save(FromText(path), "PNG");
}

std::string QtBackend::ModalTitle() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? ToText(modal->windowTitle()) : std::string();
}

std::vector<std::string> QtBackend::ModalButtons() const {
    std::vector<std::string> texts;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return texts;
    QList<QPushButton*> buttons;
    for (QPushButton* b : modal->findChildren<QPushButton*>())
        if (b->isVisibleTo(modal)) buttons.push_back(b);
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        const QPoint pa = a->mapToGlobal(QPoint()), pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (QPushButton* b : buttons) texts.push_back(ToText(b->text()));
    return texts;
}

namespace {

// The first list of several columns in the modal dialog that is up (Qt's
// file dialog: name, size, type and date); null when there is none.
QTreeView* ModalList() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return nullptr;
    for (QTreeView* view : modal->findChildren<QTreeView*>()) {
        const QAbstractItemModel* model = view->model();
        if (model && model->columnCount(view->rootIndex()) >= 2) return view;
    }
    return nullptr;
}

// The row of that list whose first column reads `name`; invalid for none.
QModelIndex RowNamed(const QTreeView& view, const std::string& name) {
    const QAbstractItemModel* model = view.model();
    for (int r = 0; r < model->rowCount(view.rootIndex()); ++r) {
        const QModelIndex row = model->index(r, 0, view.rootIndex());
        if (ToText(row.data().toString()) == name) return row;
    }
    return QModelIndex();
}

// Where a person points at the row named `name` in the list's viewport (at
// its empty part below the rows for ""); false when it is not there.
bool PointAt(const QTreeView& view, const std::string& name, QPoint& at) {
    if (name.empty()) {
        at = QPoint(view.viewport()->width() / 2, view.viewport()->height() - 4);
        return !view.indexAt(at).isValid();
    }
    const QModelIndex row = RowNamed(view, name);
    if (!row.isValid()) return false;
    at = view.visualRect(row).center();
    return true;
}

void PostMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QCoreApplication::postEvent(to, new QMouseEvent(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier));
}

} // namespace

std::vector<std::string> QtBackend::ModalRows() const {
    std::vector<std::string> rows;
    const QTreeView* view = ModalList();
    if (!view) return rows;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        std::string row;
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            if (c) row += '|';
            row += ToText(model->index(r, c, view->rootIndex()).data().toString());
        }
        rows.push_back(row);
    }
    return rows;
}

bool QtBackend::ChooseRowInModal(const std::string& name) {
    QTreeView* view = ModalList();
    const QModelIndex row = view ? RowNamed(*view, name) : QModelIndex();
    if (!row.isValid()) return false;
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(row);
    return true;
}

bool QtBackend::QueueKeyInModal(uint16_t key) {
    QWidget* modal = QApplication::activeModalWidget();
    const int qtKey = QtKeyOf(key);
    if (!modal || !qtKey) return false;
    QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier));
    return true;
}

bool QtBackend::QueueContextMenuInModal(const std::string& name) {
    QTreeView* view = ModalList();
    QPoint at;
    if (!view || !PointAt(*view, name, at)) return false;
    QWidget* area = view->viewport();
    PostMouse(area, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    PostMouse(area, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    // What the window system sends on the right button's press.
    QCoreApplication::postEvent(area, new QContextMenuEvent(QContextMenuEvent::Mouse, at, area->mapToGlobal(at)));
    return true;
}

bool QtBackend::QueueDragInModal(const std::string& name) {
    QTreeView* view = ModalList();
    QPoint at;
    if (!view || name.empty() || !PointAt(*view, name, at)) return false;
    QWidget* area = view->viewport();
    PostMouse(area, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Away with the button held, by more than the distance a drag begins at.
    const int step = QApplication::startDragDistance() + 2;
    for (int n = 1; n <= 3; ++n)
        PostMouse(area, QEvent::MouseMove, at + QPoint(n * step, n * step), Qt::NoButton, Qt::LeftButton);
    return true;
}

bool QtBackend::PopupOpen() const { return QApplication::activePopupWidget() != nullptr; }

bool QtBackend::Dragging() const {
    // A drag's object lives while its exec runs, a child of the widget dragged from.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->findChild<QDrag*>();
}

bool QtBackend::CancelModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    return true;
}

bool QtBackend::ChooseFileInModal(const std::string& path) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return false;
    // The file dialog's name, else the print dialog's file, which its last
    // printer (to a file) prints to.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) {
        auto* printers = dialog->findChild<QComboBox*>("printers");
        name = dialog->findChild<QLineEdit*>("filename");
        if (!printers || !name) return false;
        printers->setCurrentIndex(printers->count() - 1);
    }
    name->setText(FromText(path));
    name->setFocus(Qt::OtherFocusReason);
    // Return there, as a person's key comes: the dialog looks at the name
    // (and may ask about it) before it accepts.
    QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
    return true;
}

void QtBackend::BreakTheDisplay() {
    qWarning("%s (error 1). Did the X11 server die?", kX11Broke);
    std::exit(kDisplayLostExit); // as Qt does once the warning's handler returns
}

void QtBackend::CloseWindow(WindowHandle window) {
    if (QWidget* w = impl_->WidgetOf(window)) w->window()->close();
}

void QtBackend::QueueClose(WindowHandle window) {
    QWidget* w = impl_->WidgetOf(window);
    if (!w) return;
    // To the window as the window system sends it, which asks its widget.
    QObject* target = w->window()->windowHandle();
    QCoreApplication::postEvent(target ? target : w->window(), new QCloseEvent);
}

} // namespace ls::ui::qt
