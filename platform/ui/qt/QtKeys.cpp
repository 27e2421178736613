// The Qt back end's keyboard: the keys of the layer's tables as Qt's, the
// dialog keys of the layer's windows (Tab, the arrows, Space, Return,
// Escape) handed to the layer's rule for them (PressDialogKey), and the keys
// given back to a window when a dialog it owns goes.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <utility>

#include "DialogInput.h"
#include "QtImpl.h"

namespace ls::ui::qt {

namespace {

// The layer's keys as Qt's, both ways, one row each: Return's two, the main
// one first and the numeric pad's Enter; plus and minus only as the numeric
// pad's. The letters, digits and function keys go by their ranges.
constexpr struct {
    uint16_t key;
    int qt;
    bool keypad = false; // with Qt's modifier of the numeric pad
} kKeys[] = {
    {key::kDelete, Qt::Key_Delete},
    {key::kInsert, Qt::Key_Insert},
    {key::kTab, Qt::Key_Tab},
    {key::kReturn, Qt::Key_Return},
    {key::kReturn, Qt::Key_Enter},
    {key::kEscape, Qt::Key_Escape},
    {key::kLeft, Qt::Key_Left},
    {key::kUp, Qt::Key_Up},
    {key::kRight, Qt::Key_Right},
    {key::kDown, Qt::Key_Down},
    {key::kSpace, Qt::Key_Space},
    {key::kPageUp, Qt::Key_PageUp},
    {key::kPageDown, Qt::Key_PageDown},
    {key::kEnd, Qt::Key_End},
    {key::kHome, Qt::Key_Home},
    {key::kAdd, Qt::Key_Plus, true},
    {key::kSubtract, Qt::Key_Minus, true},
};

// The layer's key (key::...) and modifiers (accel::...) of Qt's key; false
// for a key the layer has none for.
bool LayerKeyOf(const QKeyEvent& event, uint16_t& key, uint8_t& modifiers) {
    int qt = event.key();
    const Qt::KeyboardModifiers held = event.modifiers();
    modifiers =
        uint8_t((held & Qt::ShiftModifier ? accel::kShift : 0) | (held & Qt::ControlModifier ? accel::kControl : 0) |
                (held & Qt::AltModifier ? accel::kAlt : 0));
    if (qt == Qt::Key_Backtab) { // Qt's Shift+Tab
        qt = Qt::Key_Tab;
        modifiers |= accel::kShift;
    }
    key = 0;
    if ((qt >= Qt::Key_A && qt <= Qt::Key_Z) || (qt >= Qt::Key_0 && qt <= Qt::Key_9)) key = uint16_t(qt);
    else if (qt >= Qt::Key_F1 && qt < Qt::Key_F1 + 24) key = uint16_t(key::kF1 + (qt - Qt::Key_F1));
    for (const auto& k : kKeys)
        if (k.qt == qt && (!k.keypad || (held & Qt::KeypadModifier))) key = k.key;
    return key != 0;
}

// How the focus the layer moves comes to a widget (LayerFocusReason).
Qt::FocusReason gFocusReason = Qt::OtherFocusReason;

// The layer's focus where Qt's is, on the control the widget draws, so that
// the rule takes the key where the person pressed it (as Qt's focus moves,
// the layer's follows; a control that Qt's focus could not go to keeps it).
void FocusOnTheControlOf(const QWidget* widget) {
    const WindowHandle control = TopWindow::HandleOf(widget);
    if (control != kNoWindow) SetFocus(control);
}

// A key a person pressed in the window, by the layer's rule: a focus it
// moves comes as Tab's (Shift+Tab's) would. True when the key did something.
bool PressAsAPerson(WindowHandle window, uint16_t key, uint8_t modifiers) {
    const Qt::FocusReason before = std::exchange(
        gFocusReason, key == key::kTab && (modifiers & accel::kShift) ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    const bool done = PressDialogKey(window, key, modifiers);
    gFocusReason = before;
    return done;
}

// Qt's key event in the window: true when the layer's rule takes the key
// (TakesDialogKey), whether it did something or not; the widget then does
// not get it.
bool TakeDialogKey(WindowHandle window, const QKeyEvent& event) {
    uint16_t key = 0;
    uint8_t modifiers = 0;
    if (!LayerKeyOf(event, key, modifiers) || !TakesDialogKey(window, key, modifiers)) return false;
    PressAsAPerson(window, key, modifiers);
    return true;
}

// The dialog keys of a control's widget, before Qt's own handling of them
// (whose arrows on a button would move the focus as Tab does, and whose
// list would change its selection without the list's procedure). Space on
// a button stays Qt's: it draws the button pressed while the key is down
// and clicks it at the release, as on Windows, which the layer takes as
// the rule's click.
class DialogKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(widget)) return false;
        auto* top = dynamic_cast<TopWindow*>(widget->window());
        if (!top) return false;
        FocusOnTheControlOf(widget);
        return TakeDialogKey(top->Handle(), key);
    }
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

std::vector<QKeyCombination> QtKeysOf(uint16_t key, uint8_t modifiers) {
    Qt::KeyboardModifiers held = Qt::NoModifier;
    if (modifiers & accel::kShift) held |= Qt::ShiftModifier;
    if (modifiers & accel::kControl) held |= Qt::ControlModifier;
    if (modifiers & accel::kAlt) held |= Qt::AltModifier;
    std::vector<QKeyCombination> keys;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        keys.emplace_back(held, Qt::Key(key)); // Qt::Key_A is 'A'
    else if (key >= key::kF1 && key < key::kF1 + 24) keys.emplace_back(held, Qt::Key(Qt::Key_F1 + (key - key::kF1)));
    for (const auto& k : kKeys)
        if (k.key == key) keys.emplace_back(k.keypad ? held | Qt::KeypadModifier : held, Qt::Key(k.qt));
    return keys;
}

void AddDialogKeys(QWidget* widget) { widget->installEventFilter(new DialogKeys(widget)); }

Qt::FocusReason LayerFocusReason() { return gFocusReason; }

void QtBackend::Impl::GiveKeysBackToOwners() { qApp->installEventFilter(new KeysBackToOwner(pump)); }

// ---- the top-level window

void TopWindow::keyPressEvent(QKeyEvent* event) {
    // A key that no control took (Escape, Return) goes by the layer's rule:
    // a dialog's Cancel, its focused or default push button. A sheet takes
    // its keys by its shortcuts, before its controls (AddSheetKeys).
    if (GetWindowKind(handle_) != ControlKind::kSheet && TakeDialogKey(handle_, *event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TopWindow::focusNextPrevChild(bool next) {
    FocusOnTheControlOf(focusWidget());
    if (PressAsAPerson(handle_, key::kTab, next ? 0 : accel::kShift)) return true;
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

} // namespace ls::ui::qt
