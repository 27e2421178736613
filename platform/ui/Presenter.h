#pragma once
#include <cstdint>

#include "UiTypes.h"

// What a back end that draws windows is told: a window came or went, or a
// part of its state changed. The state itself lives in the window layer; the
// presenter reads it back through the layer's functions. Calls come on the
// thread that made the change, after the change, without any lock of the
// layer held. Without a presenter (tests, the headless back end) nothing is
// drawn.
namespace ls::ui {

enum class Change : uint8_t {
    kText,
    kVisible,
    kEnabled,
    kRect,
    kCheck,
    kMenu, // the window's menu was replaced, or an entry of it changed
    kIcon,
    kAccelerators,
    kToolbar,     // a button's state
    kStatus,      // a status bar's parts, texts or mode
    kToolTips,    // a tool-tip control's tools or its activity; a toolbar's tool-tip style
    kItems,       // a list's or a tab row's columns, items, images, states or selection
    kStyle,       // an edit became read-only or editable
    kFocus,       // the window got the keyboard focus
    kCloseButton, // the title's close button was enabled or disabled
    kCursor,      // the pointer's picture over the control
    kFont,
    kPaint, // the window's painting was made anew
};

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;
    // Before the window's procedure sees kCreate.
    virtual void Created(WindowHandle window) = 0;
    // After the window and its children are gone (children are told first).
    virtual void Destroyed(WindowHandle window) = 0;
    virtual void Changed(WindowHandle window, Change what) = 0;
    // The layer's language changed (UiLanguage.h): the back end's own
    // dialogs follow it.
    virtual void LanguageChanged() {}
};

// The presenter in use; null for none.
void SetPresenter(WindowPresenter* presenter);
WindowPresenter* Presenter();

} // namespace ls::ui
