#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "Resources.h"
#include "UiTypes.h"

// The core of the message-based window layer: windows with a procedure that
// turns messages into calls, one thread-safe message queue per GUI thread,
// posted and sent messages, and timers on a replaceable clock.
//
//   WindowHandle w = CreateWindow(WindowDesc{}, [&](WindowHandle h, uint32_t m, WParam wp, LParam lp) {
//       if (m == msg::kCommand && LowWord(wp) == 21) Start();
//       return LResult(0);
//   });
//   SetTimer(w, 1, 1000);
//   Message m;
//   while (GetMessage(m)) DispatchMessage(m);
//
// A window belongs to the thread that made it: its procedure runs only on
// that thread, for posted messages when the thread takes them from its
// queue, for sent messages at once when the sender is that thread, else when
// the thread next looks at its queue. Any thread may post or send to any
// window. Nothing here draws: a back end (headless or Qt) shows windows.
namespace ls::ui {

using WindowProc = std::function<LResult(WindowHandle, uint32_t, WParam, LParam)>;

struct WindowDesc {
    WindowHandle parent = kNoWindow;
    uint16_t id = 0;  // a control's id within its parent
    std::string text; // title or control text
    Rect rect;
    bool visible = false;
    ControlKind kind = ControlKind::kWindow;
    uint32_t style = 0;
};

// Makes a window owned by the calling thread and sends it kCreate.
WindowHandle CreateWindow(const WindowDesc& desc, WindowProc proc);
// Destroys the window and its children (children first): each gets
// kDestroy, loses its timers, and takes no more messages. False for a
// window that does not exist (any more).
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// Queues a message for the window's thread; kNoWindow queues it for the
// calling thread. False when the window does not exist or its thread has
// ended.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam = 0, LParam lParam = 0);
// Ends the calling thread's message loop: GetMessage returns false once the
// messages posted before are taken.
void PostQuitMessage(int exitCode);
// Calls the window's procedure and returns its result, waiting for the
// window's thread when that is another; 0 for a window that does not exist
// or whose thread ends before it handled the message. A waiting sender
// handles the messages sent to its own thread meanwhile.
LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam = 0, LParam lParam = 0);
// The same, giving up after `timeoutMs`; false then (the window may still
// handle the message later, its result is dropped).
bool SendMessageTimeout(WindowHandle window, uint32_t message, WParam wParam, LParam lParam, unsigned timeoutMs,
                        LResult* result);

// Takes the calling thread's next message, waiting for one: sent messages
// are handled on the way, then posted ones in order, then a due timer. False
// for the quit message (`m.wParam` holds the exit code).
bool GetMessage(Message& m);
// Takes the next message without waiting; false when there is none (a quit
// is taken and given as kQuit).
bool PeekMessage(Message& m);
// Calls the procedure of the message's window; 0 when there is none.
LResult DispatchMessage(const Message& m);
// Dispatches every message and due timer waiting for the calling thread
// without waiting for more; returns how many. A quit met on the way is
// kept for the next GetMessage.
size_t PumpPending();

// A timer of the window: kTimer with wParam `id` every `intervalMs` on the
// clock of the window's thread; periods missed while busy fire once. A
// second call with the same id restarts it.
bool SetTimer(WindowHandle window, WParam id, unsigned intervalMs);
bool KillTimer(WindowHandle window, WParam id);

// Window state kept by the layer.
bool GetWindowRect(WindowHandle window, Rect& rect);
bool MoveWindow(WindowHandle window, const Rect& rect);
bool SetWindowText(WindowHandle window, const std::string& text);
std::string GetWindowText(WindowHandle window);
bool ShowWindow(WindowHandle window, bool visible);
bool IsWindowVisible(WindowHandle window);
bool EnableWindow(WindowHandle window, bool enabled);
bool IsWindowEnabled(WindowHandle window);
WindowHandle GetParent(WindowHandle window);
ControlKind GetWindowKind(WindowHandle window);
// The child of `parent` with the control id; kNoWindow when none.
WindowHandle GetDlgItem(WindowHandle parent, uint16_t id);
// The control id a window was made with (0 for none or no window).
uint16_t GetDlgCtrlID(WindowHandle window);
// The direct children of a window, oldest first.
std::vector<WindowHandle> ChildWindows(WindowHandle parent);
// The windows without a parent, oldest first.
std::vector<WindowHandle> TopLevelWindows();
// The window with the keyboard focus, kNoWindow for none. When the focus
// leaves an edit, its parent gets kCommand (id, en::kKillFocus) with the
// edit as lParam. A back end tells the layer where the user put the focus
// through SetFocus as well.
bool SetFocus(WindowHandle window);
WindowHandle GetFocus();
// The control's font; a back end draws it as the nearest of its own (see
// FontRoleOf in Controls.h).
bool SetWindowFont(WindowHandle window, const FontDesc& font);
FontDesc GetWindowFont(WindowHandle window);
// Puts `proc` in the place of the window's procedure (a subclass) and
// returns the one it had, to which the new one passes what it leaves; an
// empty procedure for a window without one or no window.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
// A value the program keeps with the window.
bool SetWindowData(WindowHandle window, intptr_t value);
intptr_t GetWindowData(WindowHandle window);

// ---- running the loop under a back end

// Called, with the queue's lock held, whenever the calling thread's queue
// gets something to do (a post, a sent message, a quit, a timer set); a back
// end with its own event loop uses it to schedule PumpPending. It must not
// call into the window layer.
using QueueWaker = void (*)(void* context);
void SetQueueWaker(QueueWaker waker, void* context);
// When the calling thread's next timer is due (kNoDeadline for none), on
// the clock of its queue, and that clock's time.
uint64_t NextTimerDueMs();
uint64_t ThreadClockNowMs();

// The program's message loop: takes and dispatches the calling thread's
// messages until the quit message, whose code it returns; a message without
// window goes to `mainWindow`. A back end with its own event loop puts a
// runner in its place. While it runs, it is the thread's top level (see
// BelowTopLevel), also where it runs inside a modal run (the end that the
// display's loss runs).
using MessageLoopRunner = int (*)(WindowHandle mainWindow);
void SetMessageLoopRunner(MessageLoopRunner runner);
int RunMessageLoop(WindowHandle mainWindow);
// Dispatches a message of the loop (one without window to `mainWindow`).
LResult DispatchForLoop(Message m, WindowHandle mainWindow);

// The loss of the display (the X server ended under the program, an ssh -X
// that dropped): a back end that loses it puts the layer's own loops, boxes
// and (no) drawing in the place of its own, so that windows, messages and
// timers go on without being drawn, and calls OnDisplayLost on the GUI
// thread, wherever it is then (inside a box, a dialog or a print job of its
// own). That ends the modal runs on the stack, which never return
// (AbandonModalRuns), and runs the program's handler once, which ends the
// program there: it asks its windows to end and runs its message loop (the
// layer's own now) to the quit. The back end then ends the process with a
// non-zero exit status. False when no handler was set (the back end ends
// the process at once).
using DisplayLostHandler = std::function<void()>;
void SetDisplayLostHandler(DisplayLostHandler handler); // empty: none
bool OnDisplayLost();

// A modal loop: takes and dispatches the calling thread's messages until
// `window` is gone, or its modal run is ended (EndModalRuns). A quit met on
// the way ends it and is kept for the program's loop. A back end with its
// own event loop puts a runner in its place, which ends as well when
// ModalRunEnding() says so.
using ModalLoopRunner = void (*)(WindowHandle window);
void SetModalLoopRunner(ModalLoopRunner runner);
void RunModalLoop(WindowHandle window);

// ---- modal runs and the top level of the program's loop
//
// A message box, a dialog, a sheet, a modal loop or a print job runs the
// thread's messages itself until it ends: a modal run. Whatever ends a
// program (a stop signal, the window's close, the display's loss) must not
// destroy windows below a run that is still on the stack (a box whose owner
// goes while it runs): it asks the runs to end, and goes on once the thread
// is back at the top level of its program's loop.
//
//   if (BelowTopLevel()) {
//       EndModalRuns();
//       PostToTopLevel(window, msg::kClose); // taken once the runs have returned
//       return;
//   }

// A modal run of the calling thread while it lives. The layer's entries that
// run one make it (MessageBox, FileDialog, PrintDialog, RunPropertySheet,
// RunModalLoop, a printer device's job), so every run is counted whichever
// back end shows it. A run made while the runs below the top level are being
// ended is ending from its start: the entry returns as cancelled at once.
class ModalRun {
public:
    ModalRun();
    // A run whose caller undoes something once it returns as cancelled (a
    // print job drops its document): `abandon` does that where the run can
    // never return (AbandonModalRuns).
    explicit ModalRun(std::function<void()> abandon);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;
    // EndModalRuns asked this run to end; its loop returns as its Cancel
    // (or close button) would.
    bool Ending() const { return ending_; }

private:
    friend void EndModalRuns();
    friend void EndModalRunsFrom(size_t first);
    friend void AbandonModalRuns();
    bool ending_ = false;
    std::function<void()> abandon_;
};

// Whether the innermost modal run of the calling thread is ending (false
// without one): a back end's loop of its own looks at it.
bool ModalRunEnding();
// The calling code runs below the top level of the thread's program loop
// (RunMessageLoop, or the test's pumping where none runs): inside a modal
// run, or inside a loop that a message's handler runs of its own. Within
// the handler of a message that the program's loop took, false.
bool BelowTopLevel();
// Asks every modal run of the calling thread to end as its Cancel or close
// button would (a sheet without asking its page), innermost first, and the
// runs that begin before the thread is back at the top level to end at once.
// The calls that run them return once the thread is back in their loops.
void EndModalRuns();
// The modal runs of the calling thread will never return: the process ends
// from inside them (the display's loss). Ends them as EndModalRuns does and,
// innermost first, does now what each one's caller would do once it returned
// as cancelled (the abandon action of each, once).
void AbandonModalRuns();
// Ends the modal runs of the calling thread from the `first` one on (0 the
// outermost, as ModalRunsOpen counts them), innermost first, as EndModalRuns
// does; the runs below go on. Nothing of it outlasts those runs: a run that
// begins meanwhile, or after them, runs as ever, and nothing waits for the
// top level. What no longer holds goes so (a question about a recording that
// has moved on); whatever ends the program uses EndModalRuns.
void EndModalRunsFrom(size_t first);
// EndModalRuns ran on the calling thread, and the thread has not been back
// at its top level since: a box that returns now was ended, not answered.
// (EndModalRunsFrom ends its runs alone: ModalRunEnding tells them.)
bool EndingModalRuns();
// The modal runs of the calling thread on its stack, the innermost counted
// too (0 at the top level of its loop): a run begun at n - 1 is the
// innermost one while this says n.
size_t ModalRunsOpen();
// Posts a message that only the top level of the thread's program loop
// takes: while the thread is below it, the message waits, and it comes in
// its turn once the runs above have returned. False as PostMessage.
bool PostToTopLevel(WindowHandle window, uint32_t message, WParam wParam = 0, LParam lParam = 0);

// The calling thread's queue is made at its first use with the process's
// clock at that time (see SetProcessClock); it ends with the thread.
// ResetThreadQueue drops it (with its messages and timers, and an end of
// the modal runs still under way) so that the next use makes a new one, e.g.
// after a test replaced the clock.
void ResetThreadQueue();

} // namespace ls::ui
