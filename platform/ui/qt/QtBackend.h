#pragma once
#include <memory>
#include <string>

#include "Dialogs.h"
#include "Presenter.h"

// The Qt 6 Widgets back end of the window layer: it draws the layer's
// windows (dialogs from templates with their controls, menu bars, toolbars,
// status bars and tool tips), shows message boxes and file dialogs, and runs
// the program's message loop inside Qt's event loop, so that posts from any
// thread reach the GUI thread through Qt's event queue. This directory is
// the only place that includes Qt headers.
//
//   ls::ui::qt::QtBackend qt(argc, argv);   // the GUI thread is the thread that makes it
//   int code = RunProgram();                // RunMessageLoop runs Qt's event loop
namespace ls::ui::qt {

class QtBackend : public DialogBackend, public WindowPresenter {
public:
    // Makes Qt's application object (which takes Qt's own options out of
    // argc and argv, and must live as long as both) unless one exists, and
    // installs the back end, the presenter, the message-loop runner and the
    // queue waker of the calling thread.
    QtBackend(int& argc, char** argv);
    // Takes them out again.
    ~QtBackend() override;
    // Whether there is a display to draw on (or Qt is told where to draw).
    static bool HasDisplay();
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // ---- DialogBackend
    int MessageBox(const BoxRequest& request) override;
    // Every modal widget up, whoever opened it (Qt's own boxes inside its
    // dialogs too, each by its button that changes nothing), and the modal
    // sheets, Qt's popups and a drag above them; a modal widget or popup Qt
    // opens before the thread is back at its top level ends as well (after
    // EndModalRuns). From a later run on, those above the widgets of the
    // runs below it, which stay.
    void EndModals(size_t first) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    void Beep(uint32_t style) override;
    Rect Screen() override;
    Rect WorkArea() override;
    Point Cursor() override;
    void BringToFront(WindowHandle window) override;
    void SetWaitCursor(bool on) override;
    // Measured in the font of the role the font maps to (FontRoleOf).
    int TextWidth(const FontDesc& font, const std::string& text) override;
    // Shows the window modally and runs Qt's event loop until it is gone.
    void RunModal(WindowHandle window) override;
    // Runs Qt's events that wait (the drawing among them), the user's input
    // among them dropped; the layer's messages wait.
    void KeepDrawn() override;

    // ---- WindowPresenter
    void Created(WindowHandle window) override;
    void Destroyed(WindowHandle window) override;
    void Changed(WindowHandle window, Change what) override;
    // Loads Qt's translations of its own texts for the layer's language.
    void LanguageChanged() override;

    // The message loop as this back end runs it (the runner it installs).
    static int RunLoop(WindowHandle mainWindow);

    struct Impl;

protected:
    // What it keeps (QtImpl.h), for a back end made on it.
    std::unique_ptr<Impl> impl_;

private:
    bool waitCursor_ = false;
};

} // namespace ls::ui::qt
