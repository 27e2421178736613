#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Presenter.h"
#include "Windows.h"

// Inside the window layer only: the table of windows and what each holds.
// Windows.cpp keeps the queues and what every window has; each kind of
// control keeps its own state beside its functions (Controls.cpp,
// ListControls.cpp, EditControl.cpp, Painting.cpp) and reaches it through
// this table.
namespace ls::ui::detail {

struct QueueState;

// What a kind of window keeps beyond what every window has. A window gets
// the state of its kind when a function of that kind first needs it.
struct KindState {
    virtual ~KindState() = default;
    // Told, under the table's lock, after the window's text or width changed.
    virtual void TextChanged() {}
    // Told, under the table's lock, whenever the program set the window's
    // text (SetWindowText), changed or not.
    virtual void ProgramSetText() {}
    virtual void WidthChanged() {}
};

struct WindowData {
    WindowProc proc;
    std::shared_ptr<QueueState> queue;
    WindowHandle parent = kNoWindow;
    uint16_t id = 0;
    std::string text;
    Rect rect;
    bool visible = false;
    bool enabled = true;
    intptr_t data = 0;
    ControlKind kind = ControlKind::kWindow;
    uint32_t style = 0;
    FontDesc font;
    uint32_t menu = 0;
    const BitmapTemplate* icon = nullptr;
    const AcceleratorTemplate* accelerators = nullptr;
    // DialogInput.h: the title's close button; the pointer over a control
    bool closeEnabled = true;
    const BitmapTemplate* cursor = nullptr;
    Point cursorHotSpot;
    std::unique_ptr<KindState> state;
};

// The window's state of kind S; null when it has none (yet) or another.
template <typename S> S* StateOf(WindowData& d) { return dynamic_cast<S*>(d.state.get()); }

// The same, made when the window has none yet.
template <typename S> S* MakeState(WindowData& d) {
    if (!d.state) d.state = std::make_unique<S>();
    return StateOf<S>(d);
}

// Makes a dialog or a sheet's page from a template: the window as `frame`
// gives it (kind, parent, id, position; its size is the template's), each
// control as a child (a picture shows the library's bitmap of its id), then
// kInitDialog with `initParam` to `proc`.
WindowHandle CreateFromTemplate(const DialogTemplate& t, const ResourceLibrary* library, WindowDesc frame,
                                WindowProc proc, LParam initParam);

// Gives the buttons of every open property sheet the texts of the layer's
// language (UiLanguage.h); Sheets.cpp.
void RetextSheetButtons();

std::mutex& TableLock();
std::unordered_map<WindowHandle, std::shared_ptr<WindowData>>& Table();

std::shared_ptr<WindowData> Find(WindowHandle w);

// Reads or changes a window's state under the table's lock.
template <typename F> bool WithWindow(WindowHandle window, F f) {
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find(window);
    if (it == Table().end()) return false;
    f(*it->second);
    return true;
}

// Changes the state under the lock; tells the presenter afterwards when `f`
// returns true (something changed). False when the window does not exist.
template <typename F> bool ChangeWindow(WindowHandle window, Change what, F f) {
    bool changed = false;
    if (!WithWindow(window, [&](WindowData& d) { changed = f(d); })) return false;
    if (changed)
        if (WindowPresenter* p = Presenter()) p->Changed(window, what);
    return true;
}

// Reads the window's state of kind S under the lock: `f(state)` when it has
// one; false when it has none.
template <typename S, typename F> bool WithState(WindowHandle window, F f) {
    bool found = false;
    WithWindow(window, [&](WindowData& d) {
        if (S* s = StateOf<S>(d)) {
            found = true;
            f(*s);
        }
    });
    return found;
}

// Changes the window's state of kind S, made when it has none yet, when the
// window is of a kind `accepts` takes: `f(data, state)` returns true when
// something changed, and the presenter is told. False when the window does
// not exist or is not of such a kind.
template <typename S, typename K, typename F> bool ChangeState(WindowHandle window, Change what, K accepts, F f) {
    bool ok = false;
    ChangeWindow(window, what, [&](WindowData& d) {
        if (!accepts(d.kind)) return false;
        S* s = MakeState<S>(d);
        if (!s) return false;
        ok = true;
        return f(d, *s);
    });
    return ok;
}

} // namespace ls::ui::detail
