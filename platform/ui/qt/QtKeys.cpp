// The Qt back end's keyboard, as Windows' dialog navigation has it: the keys
// of the layer's tables as Qt's, Tab, the arrows, Return and Escape in the
// layer's windows, the keys given back to a window when a dialog it owns
// goes, and the keys a test presses.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <functional>
#include <utility>

#include "DialogInput.h"
#include "QtImpl.h"

namespace ls::ui::qt {

namespace {

// A radio button of a group the layer knows: the arrow keys move the
// group's choice, as dialogs on Windows do.
class RadioButton : public QRadioButton {
public:
    // `focus` gives the widget of a window the focus.
    RadioButton(WindowHandle handle, QWidget* parent, std::function<void(WindowHandle)> focus)
        : QRadioButton(parent), handle_(handle), focus_(std::move(focus)) {
        setAutoExclusive(false); // the layer knows the groups
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int k = event->key();
        if (k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Up && k != Qt::Key_Down)
            return QRadioButton::keyPressEvent(event);
        const WindowHandle next = MoveInRadioGroup(handle_, k == Qt::Key_Right || k == Qt::Key_Down);
        if (next != kNoWindow) focus_(next);
        event->accept();
    }

private:
    WindowHandle handle_;
    std::function<void(WindowHandle)> focus_;
};

// The arrow keys on a push button or a check box move the focus among the
// controls beside it, as Windows' dialogs move within a group
// (NeighbourTabStop), not on to a page's controls from the sheet's buttons
// or back. `focus` gives the widget of a window the focus.
class NeighbourArrows : public QObject {
public:
    NeighbourArrows(WindowHandle handle, QWidget* widget, std::function<void(WindowHandle)> focus)
        : QObject(widget), handle_(handle), focus_(std::move(focus)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if ((k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Up && k != Qt::Key_Down) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        const WindowHandle next = NeighbourTabStop(handle_, k == Qt::Key_Right || k == Qt::Key_Down);
        if (next != kNoWindow) focus_(next);
        return true;
    }

private:
    WindowHandle handle_;
    std::function<void(WindowHandle)> focus_;
};

// A dialog that goes while it takes the keys, or while no window does (a
// box, Qt's file or print dialog, a sheet or a dialog of the layer), gives
// them back to the window that owns it, as on Windows: without a window
// manager nothing else does, and the keys would go to whatever lies under
// the pointer. So it does while its owner still seems to take them: the
// dialog's own activation, asked for as it was shown, may not have come
// yet (it goes at once), and would leave the keys with it when it comes.
class KeysBackToOwner : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        QWidget* owner = w->isWindow() && w->windowType() == Qt::Dialog ? w->parentWidget() : nullptr;
        if (!owner || !owner->window()->isVisible()) return false;
        QWidget* active = QApplication::activeWindow();
        if (!active || active == w || active == owner->window()) owner->window()->activateWindow();
        return false;
    }
};

} // namespace

int QtKeyOf(uint16_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key; // Qt::Key_A is 'A'
    if (key >= ls::ui::key::kF1 && key < ls::ui::key::kF1 + 24) return Qt::Key_F1 + (key - ls::ui::key::kF1);
    switch (key) {
    case ls::ui::key::kDelete: return Qt::Key_Delete;
    case ls::ui::key::kInsert: return Qt::Key_Insert;
    case ls::ui::key::kTab: return Qt::Key_Tab;
    case ls::ui::key::kReturn: return Qt::Key_Return;
    case ls::ui::key::kEscape: return Qt::Key_Escape;
    case ls::ui::key::kLeft: return Qt::Key_Left;
    case ls::ui::key::kUp: return Qt::Key_Up;
    case ls::ui::key::kRight: return Qt::Key_Right;
    case ls::ui::key::kDown: return Qt::Key_Down;
    case ls::ui::key::kSpace: return Qt::Key_Space;
    case ls::ui::key::kPageUp: return Qt::Key_PageUp;
    case ls::ui::key::kPageDown: return Qt::Key_PageDown;
    case ls::ui::key::kEnd: return Qt::Key_End;
    case ls::ui::key::kHome: return Qt::Key_Home;
    case ls::ui::key::kAdd: return Qt::Key_Plus; // with the keypad's modifier
    case ls::ui::key::kSubtract: return Qt::Key_Minus;
    default: return 0;
    }
}

QAbstractButton* MakeRadioButton(WindowHandle radio, QWidget* parent, std::function<void(WindowHandle)> focus) {
    return new RadioButton(radio, parent, std::move(focus));
}

void AddNeighbourArrows(WindowHandle button, QAbstractButton* widget, std::function<void(WindowHandle)> focus) {
    widget->installEventFilter(new NeighbourArrows(button, widget, std::move(focus)));
}

void QtBackend::Impl::GiveKeysBackToOwners() { qApp->installEventFilter(new KeysBackToOwner(pump)); }

// ---- the top-level window

void TopWindow::keyPressEvent(QKeyEvent* event) {
    // Escape in a dialog is its Cancel, Return its focused or default push
    // button, as Windows' dialog navigation has it (a sheet has shortcuts).
    const int key = event->key();
    const bool dialog = GetWindowKind(handle_) == ControlKind::kDialog;
    if (dialog && ((key == Qt::Key_Escape && PressEscape(handle_)) ||
                   ((key == Qt::Key_Return || key == Qt::Key_Enter) && PressReturn(handle_)))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TopWindow::focusNextPrevChild(bool next) {
    if (QWidget* w = ControlWidget(NextTabStop(handle_, HandleOf(focusWidget()), next))) {
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

QWidget* TopWindow::ControlWidget(WindowHandle control) const {
    for (QWidget* w : findChildren<QWidget*>())
        if (HandleOf(w) == control) return w;
    return nullptr;
}

WindowHandle TopWindow::HandleOf(const QWidget* widget) {
    bool ok = false;
    const uint h = widget ? widget->property(kHandleProperty).toUInt(&ok) : 0;
    return ok ? WindowHandle(h) : kNoWindow;
}

// ---- the keys of a test

WindowHandle QtBackend::PressKey(WindowHandle focus, uint16_t key, uint8_t modifiers) {
    QWidget* w = impl_->WidgetOf(focus);
    if (!w) return kNoWindow;
    w->setFocus(Qt::OtherFocusReason);
    return PressKeyIn(focus, key, modifiers);
}

WindowHandle QtBackend::FocusIn(WindowHandle window) const {
    QWidget* w = impl_->WidgetOf(window);
    QWidget* now = w ? w->window()->focusWidget() : nullptr;
    for (const auto& [handle, widget] : impl_->widgets)
        if (now && widget.data() == now) return handle;
    return kNoWindow;
}

WindowHandle QtBackend::PressKeyIn(WindowHandle window, uint16_t key, uint8_t modifiers) {
    QWidget* w = impl_->WidgetOf(window);
    int qtKey = QtKeyOf(key);
    if (!w || !qtKey) return kNoWindow;
    const QPointer<QWidget> top = w->window();
    QWidget* target = top->focusWidget() ? top->focusWidget() : top.data();
    // Plus and minus are those of the numeric pad; Shift with Tab is Qt's Backtab.
    Qt::KeyboardModifiers qtModifiers =
        key == ls::ui::key::kAdd || key == ls::ui::key::kSubtract ? Qt::KeypadModifier : Qt::NoModifier;
    if (modifiers & accel::kShift) qtModifiers |= Qt::ShiftModifier;
    if (modifiers & accel::kControl) qtModifiers |= Qt::ControlModifier;
    if (modifiers & accel::kAlt) qtModifiers |= Qt::AltModifier;
    if (qtKey == Qt::Key_Tab && (modifiers & accel::kShift)) qtKey = Qt::Key_Backtab;
    const QPointer<QWidget> pressed = target;
    QKeyEvent press(QEvent::KeyPress, qtKey, qtModifiers);
    QApplication::sendEvent(target, &press);
    if (!top || !impl_->WidgetOf(window)) return kNoWindow; // the key closed the window
    QWidget* now = top->focusWidget() ? top->focusWidget() : pressed.data();
    QKeyEvent release(QEvent::KeyRelease, qtKey, qtModifiers);
    if (now) QApplication::sendEvent(now, &release);
    return FocusIn(window);
}

void QtBackend::QueueKey(WindowHandle window, uint16_t key) {
    QWidget* w = impl_->WidgetOf(window);
    const int qtKey = QtKeyOf(key);
    if (!w || !qtKey) return;
    QWidget* target = w->window()->focusWidget() ? w->window()->focusWidget() : w->window();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier));
}

} // namespace ls::ui::qt
