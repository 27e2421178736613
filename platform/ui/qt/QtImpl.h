#pragma once
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Controls.h"
#include "Menus.h"
#include "Printing.h"
#include "QtBackend.h"
#include "Windows.h"

// Inside the Qt back end: what it keeps per window and per loop, shared by
// its files, each of which says what it holds.
namespace ls::ui::qt {

// True on the thread of Qt's application, which owns the widgets.
inline bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

inline Rect RectOf(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The window layer without this back end: its own loops, the headless
// boxes, no drawing, no printing (QtBackend.cpp).
void TakeOutOfTheLayer();

// A top-level window of the layer: the menu bar, the toolbar, the client
// area with the controls at their template positions, and the status bar,
// one above the other.
class TopWindow : public QWidget {
public:
    TopWindow(WindowHandle handle, QWidget* parent);
    WindowHandle Handle() const { return handle_; }
    QVBoxLayout* Layout() const { return layout_; }
    QWidget* Client() const { return client_; }
    // The widget in this window that draws the control; null for none.
    QWidget* ControlWidget(WindowHandle control) const;
    // The control a widget draws (kHandleProperty); kNoWindow for none.
    static WindowHandle HandleOf(const QWidget* widget);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The keys no control took, and Tab and Shift+Tab (and Qt's own moves
    // of the focus off a control that goes), go by the layer's rule
    // (PressDialogKey).
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    WindowHandle handle_;
    QVBoxLayout* layout_;
    QWidget* client_;
};

// The property that tells a control's widget its window (the user's focus
// goes to the layer through it).
inline constexpr const char* kHandleProperty = "lsWindow";

// A menu entry drawn as an action.
struct MenuAction {
    QPointer<QAction> action;
    uint16_t id = 0;
};

struct TopState {
    QPointer<TopWindow> top;
    QPointer<QMenuBar> menuBar;
    MenuHandle builtMenu = kNoMenu;
    std::vector<MenuAction> actions;
    std::vector<QPointer<QShortcut>> shortcuts;
};

struct ToolbarState {
    QPointer<QToolBar> bar;
    std::vector<std::pair<uint16_t, QPointer<QAction>>> actions; // command, action
};

struct StatusState {
    QPointer<QStatusBar> bar;
    std::vector<QPointer<QLabel>> parts;
};

// A font of the application drawn in the role (QtPresenter.cpp).
QFont FontOfRole(FontRole role, QFont base);

// ---- the keyboard (QtKeys.cpp)

// The keys of Qt's that are the layer's key (key::...) with the modifiers
// (accel::...), by the keyboard's one table: Return's the main one (first)
// and the numeric pad's Enter, plus and minus the numeric pad's; none for a
// key Qt has no name for.
std::vector<QKeyCombination> QtKeysOf(uint16_t key, uint8_t modifiers = 0);
// The dialog keys pressed in the widget of a push button, check box, radio
// button or list go by the layer's rule (TakesDialogKey, PressDialogKey),
// not by Qt's own handling of them.
void AddDialogKeys(QWidget* widget);
// How a focus that the layer moves comes to a widget: as Tab's while a key
// a person pressed goes by the layer's rule (an edit's text is then chosen
// whole), else as the program's.
Qt::FocusReason LayerFocusReason();

// ---- boxes and dialogs, and their end (QtModals.cpp)

// The box's button of an answer (mb::kId...).
QMessageBox::StandardButton StandardButtonOf(int answer);
// Ends a modal widget as the answer that changes nothing would (EndModals).
void EndModalWidget(QWidget* widget);

// ---- the display's loss (QtDisplayLoss.cpp)

// How Qt's warning of a broken X connection begins, and the exit status
// the process ends with once the program has ended after the loss.
inline constexpr const char* kX11Broke = "The X11 connection broke";
inline constexpr int kDisplayLostExit = 1;

// The print back end on Qt's print support (QtPrinting.cpp).
std::unique_ptr<PrintBackend> MakePrintBackend(QtBackend::Impl* impl);

struct QtBackend::Impl {
    explicit Impl(QtBackend* owner) : backend(owner) {}

    // The back end that is made (one at a time), for what Qt and the layer
    // call without one: the runners of the layer's loops, Qt's messages.
    inline static Impl* current = nullptr;

    QtBackend* backend;
    std::unique_ptr<QApplication> application; // when this back end made it
    std::unordered_map<WindowHandle, QPointer<QWidget>> widgets;
    std::unordered_map<WindowHandle, TopState> tops;
    std::unordered_map<WindowHandle, ToolbarState> toolbars;
    std::unordered_map<WindowHandle, StatusState> statusBars;
    std::vector<WindowHandle> toolTips;
    bool syncing = false;                    // a change that came from a widget: not drawn back
    std::unique_ptr<PrintBackend> printing;  // QtPrinting.cpp
    std::unique_ptr<QTranslator> translator; // Qt's own texts in the layer's language

    // ---- the loop (QtLoop.cpp)
    QObject* pump = nullptr;
    QTimer* timer = nullptr;
    std::atomic<bool> wakePending{false};
    WindowHandle mainWindow = kNoWindow;
    bool quit = false;
    int quitCode = 0;
    bool mainLoopRunning = false; // RunLoop is in Qt's event loop
    bool programLoop = false;     // RunLoop runs (also before Qt's event loop)
    bool holdLayer = false;       // KeepDrawn runs: the layer's messages wait
    bool layerHeld = false;       // ... and a wake-up or timer came meanwhile
    // The pump and its timer, and the runners of the layer's loops.
    void StartLoop();
    void PumpNow();
    void Rearm();

    // The loops of Qt's that run for the layer, innermost last: a box's or
    // dialog's exec, a sheet's run, a modal loop. Each ends when its window
    // goes (kNoWindow for a dialog of Qt's, which Qt ends); a sheet's loop
    // is quit to end it (EndModal, EndModals). Once the innermost window has
    // gone, the layer's messages wait for the caller of its run, as a modal
    // loop on Windows takes none after its end: a timer or a post taken in
    // between would find the run's result not yet kept.
    // Each knows the widget it runs for (the dialog, or the window's) and
    // the layer's modal runs open as it began, its own counted (EndModals).
    struct Loop {
        WindowHandle window = kNoWindow;
        QPointer<QEventLoop> sheetLoop;
        QPointer<QWidget> widget;
        size_t runs = 0;
    };
    std::vector<Loop> loops;
    // One of `loops` while it lives; at its end, what waited meanwhile is
    // taken by the loop below. `dialog`: the widget of a loop without window.
    class LoopScope {
    public:
        LoopScope(Impl& impl, WindowHandle window, QEventLoop* sheetLoop = nullptr, QWidget* dialog = nullptr);
        ~LoopScope();
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;

    private:
        Impl& impl_;
    };

    // ---- boxes and dialogs, and their end (QtModals.cpp)
    // Runs the dialog (made with new) modally; true when it was accepted.
    // The dialog is deleted here, or has gone with its owner meanwhile (not
    // accepted, then); `read` takes what it holds before it goes. EndModals
    // ends it as it ends every modal widget.
    bool Exec(QDialog* dialog, const std::function<void(QDialog&)>& read);
    // Once, at the start: a modal widget or popup that Qt opens while the
    // modal runs end ends as well.
    void EndWhatOpensDuringAnEnd();

    // ---- the display's loss (QtDisplayLoss.cpp)
    // On: Qt's messages are watched for the display's loss; off: they go
    // where they went before.
    void WatchTheDisplay(bool on);
    // The X server's connection broke: the layer goes on without Qt, and
    // the program's end (OnDisplayLost) runs when its loop runs.
    void LoseDisplay();

    // ---- the presenter (QtPresenter.cpp)
    QWidget* WidgetOf(WindowHandle window) const;
    TopWindow* TopOf(WindowHandle window) const;
    void Create(WindowHandle window);
    void Refresh(WindowHandle window, Change what);
    void RefreshMenu(WindowHandle window);
    void SyncMenu(TopState& state);
    void FillMenu(QMenu* menu, WindowHandle owner, MenuHandle source, TopState& state);
    void ConnectPopup(QMenu* popup, WindowHandle owner, MenuHandle source, int position);
    void RefreshShortcuts(WindowHandle window);
    void RefreshToolbar(WindowHandle window);
    void RefreshStatus(WindowHandle window);
    void RefreshToolTips();
    void RefreshTabStops(WindowHandle radio);
    // Once, at the start: a dialog that closes gives the keys back to its
    // owner (QtKeys.cpp).
    void GiveKeysBackToOwners();

    // ---- lists, tab rows, text areas and modal sheets (QtSheets.cpp)
    QWidget* CreateItemsWidget(WindowHandle window, ControlKind kind, QWidget* container);
    QWidget* CreateTextArea(WindowHandle window, QWidget* container);
    void RefreshItems(WindowHandle window);
    void RefreshColumns(WindowHandle window, QTreeWidget* list);
    // The text of a widget the presenter's own cases do not draw.
    void RefreshOtherText(WindowHandle window, QWidget* widget);
    void EndModal(WindowHandle window);
    // The sheet's dialog keys (Escape, Return, and Ctrl+Tab with the others
    // that turn its pages) go by the layer's rule from any of its controls.
    void AddSheetKeys(TopWindow* top, WindowHandle sheet);
};

} // namespace ls::ui::qt
