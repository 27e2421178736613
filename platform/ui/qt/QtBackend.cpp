// The Qt back end: its making (Qt's application, the style, the services it
// puts in the window layer's place) and its end, Qt's own texts in the
// layer's language, and the screen, the pointer and the fonts.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTranslator>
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

} // namespace

void TakeOutOfTheLayer() {
    SetQueueWaker(nullptr, nullptr);
    SetMessageLoopRunner(nullptr);
    SetModalLoopRunner(nullptr);
    SetPresenter(nullptr);
    SetPrintBackend(nullptr);
    SetBackend(nullptr);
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
    impl_->StartLoop();
    Impl::current = impl_.get();
    impl_->WatchTheDisplay(true);
    SetBackend(this);
    impl_->printing = MakePrintBackend(impl_.get());
    SetPrintBackend(impl_->printing.get());
    SetPresenter(this);
    // The layer learns where the user puts the focus (a window's deactivation moves nothing).
    QObject::connect(qApp, &QApplication::focusChanged, impl_->pump, [](QWidget*, QWidget* now) {
        bool ok = false;
        const uint h = now ? now->property(kHandleProperty).toUInt(&ok) : 0;
        if (ok && IsWindow(WindowHandle(h))) SetFocus(WindowHandle(h));
    });
    impl_->GiveKeysBackToOwners();
    impl_->EndWhatOpensDuringAnEnd();
    LanguageChanged();
}

QtBackend::~QtBackend() {
    SetWaitCursor(false);
    if (impl_->translator) QCoreApplication::removeTranslator(impl_->translator.get());
    TakeOutOfTheLayer();
    impl_->WatchTheDisplay(false);
    Impl::current = nullptr;
    // The widgets of windows that are left go before the application.
    for (auto& [window, widget] : impl_->widgets)
        if (widget && !widget->parent()) delete widget.data();
    // So do those of windows destroyed since Qt's loop last ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete impl_->pump;
    impl_->pump = nullptr;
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

} // namespace ls::ui::qt
