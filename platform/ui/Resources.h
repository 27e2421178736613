#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "UiTypes.h"

// Resource libraries: named sets of texts, dialog templates, menus,
// accelerator tables and bitmaps that a program refers to by number, as it
// once loaded them from resource files. A library is a set of constexpr
// tables compiled into the program and registered under its name; "loading"
// one finds it by name.
//
//   constexpr StringEntry kTexts[] = {{2201, "Error"}, {3813, "No filter level set."}};
//   static_assert(ls::SortedByKey(kTexts, [](const StringEntry& e) { return e.id; }));
//   constexpr ResourceLibrary kEnglish{"LS32Gbr.DLL", kTexts};
//   RegisterLibrary(&kEnglish);
namespace ls::ui {

struct StringEntry {
    uint32_t id;
    const char* text;
};

// ---- dialog templates

// What a window is; the back end draws each kind in its own way.
enum class ControlKind : uint8_t {
    kWindow,      // a plain window
    kDialog,      // a dialog made from a template
    kStatic,      // a text
    kLink,        // a text that tells its parent when it is clicked
    kGroupBox,    // a frame with a title
    kButton,      // a push button
    kRadioButton, // checks itself and unchecks the others of its group when clicked
    kCheckBox,    // toggles itself when clicked
    kEdit,        // one line of text to edit
    kToolbar,
    kStatusBar,
    kToolTip,
    kList,      // a list view in report style: columns, items with images and states, one selectable
    kTabs,      // a row of tabs, one of them selected
    kSheet,     // a property sheet (see Sheets.h)
    kPage,      // a page of a property sheet, made from a template
    kPicture,   // a borderless window in front of all others that shows its icon's picture
    kImage,     // a picture in a dialog: the library's bitmap of its id, at its top left in its own size
    kSeparator, // an etched horizontal line
};

// Styles of controls.
namespace ctl {
inline constexpr uint32_t kGroup = 0x1;      // the first control of a radio group
inline constexpr uint32_t kDefault = 0x2;    // the button Enter presses
inline constexpr uint32_t kAlignRight = 0x4; // a text aligned to the right
inline constexpr uint32_t kAlignCenter = 0x8;
inline constexpr uint32_t kBold = 0x10;      // a text in bold
inline constexpr uint32_t kHeading = 0x20;   // a text in a larger bold face
inline constexpr uint32_t kMultiLine = 0x40; // an edit of several lines
inline constexpr uint32_t kPassword = 0x80;  // an edit that hides what is typed
inline constexpr uint32_t kReadOnly = 0x100; // an edit the user cannot change
} // namespace ctl

struct ControlTemplate {
    ControlKind kind;
    uint16_t id;
    const char* text;
    Rect rect; // in pixels within the dialog's client area
    uint32_t style = 0;
};

struct DialogTemplate {
    uint32_t id;
    const char* caption;
    int width; // of the client area, in pixels
    int height;
    std::span<const ControlTemplate> controls;
};

// ---- menus

// Flags of a menu entry, in Windows' values.
namespace mf {
inline constexpr uint16_t kGrayed = 0x0001;
inline constexpr uint16_t kChecked = 0x0008;
inline constexpr uint16_t kPopup = 0x0010; // the entries that follow, to one marked kEnd, form its submenu
inline constexpr uint16_t kEnd = 0x0080;   // the last entry of its (sub)menu
inline constexpr uint16_t kSeparator = 0x0800;
} // namespace mf

struct MenuItemTemplate {
    uint16_t flags;
    uint16_t id;      // the command; 0 for popups and separators
    const char* text; // "&" marks the mnemonic, "\t" starts the shortcut text
};

struct MenuTemplate {
    uint32_t id;
    std::span<const MenuItemTemplate> items;
};

// ---- accelerators

// Keys of accelerator tables: letters and digits as their upper-case
// characters, the others as below.
namespace key {
inline constexpr uint16_t kF1 = 0x70; // kF1 + n - 1 is Fn
inline constexpr uint16_t kDelete = 0x2E;
inline constexpr uint16_t kInsert = 0x2D;
inline constexpr uint16_t kTab = 0x09;
inline constexpr uint16_t kReturn = 0x0D;
inline constexpr uint16_t kEscape = 0x1B;
inline constexpr uint16_t kSpace = 0x20;
inline constexpr uint16_t kPageUp = 0x21;
inline constexpr uint16_t kPageDown = 0x22;
inline constexpr uint16_t kEnd = 0x23;
inline constexpr uint16_t kHome = 0x24;
inline constexpr uint16_t kLeft = 0x25;
inline constexpr uint16_t kUp = 0x26;
inline constexpr uint16_t kRight = 0x27;
inline constexpr uint16_t kDown = 0x28;
inline constexpr uint16_t kAdd = 0x6B;      // plus of the numeric pad
inline constexpr uint16_t kSubtract = 0x6D; // minus of the numeric pad
} // namespace key

namespace accel {
inline constexpr uint8_t kShift = 0x04;
inline constexpr uint8_t kControl = 0x08;
inline constexpr uint8_t kAlt = 0x10;
} // namespace accel

struct AccelEntry {
    uint8_t modifiers;
    uint16_t key;
    uint16_t command;
};

struct AcceleratorTemplate {
    uint32_t id;
    std::span<const AccelEntry> entries;
};

// ---- bitmaps and icons

// A picture as rows of characters, each character a colour of the palette
// (a character the palette does not name is transparent). A strip of
// images of one size lies side by side in one bitmap.
struct PaletteEntry {
    char key;
    uint32_t rgb; // 0xRRGGBB
};

struct BitmapTemplate {
    uint32_t id;
    int width;
    int height;
    const char* pixels; // width * height characters, row by row
    std::span<const PaletteEntry> palette;
};

// ---- libraries

struct ResourceTables {
    std::span<const StringEntry> strings; // sorted by id, strictly ascending
    std::span<const DialogTemplate> dialogs = {};
    std::span<const MenuTemplate> menus = {};
    std::span<const AcceleratorTemplate> accelerators = {};
    std::span<const BitmapTemplate> bitmaps = {};
    std::span<const BitmapTemplate> icons = {};
};

class ResourceLibrary {
public:
    // `strings` must be sorted by id, strictly ascending.
    template <size_t N>
    constexpr ResourceLibrary(const char* name, const StringEntry (&strings)[N])
        : name_(name), tables_{std::span<const StringEntry>(strings)} {}
    constexpr ResourceLibrary(const char* name, const ResourceTables& tables) : name_(name), tables_(tables) {}

    const char* Name() const { return name_; }
    // The text of the id, or null when the library has none.
    const char* String(uint32_t id) const;
    // The template or bitmap of the id, or null when the library has none.
    const DialogTemplate* Dialog(uint32_t id) const;
    const MenuTemplate* Menu(uint32_t id) const;
    const AcceleratorTemplate* Accelerators(uint32_t id) const;
    const BitmapTemplate* Bitmap(uint32_t id) const;
    const BitmapTemplate* Icon(uint32_t id) const;

private:
    const char* name_;
    ResourceTables tables_;
};

// Makes the library findable by its name (without regard to case); a second
// library of the same name replaces the first. The library must outlive its
// use.
void RegisterLibrary(const ResourceLibrary* library);
// The library of that name, or null when none is registered.
const ResourceLibrary* LoadLibrary(const char* name);

// The program's rule for texts by number: the text, or a single blank when
// the library or the text is missing.
const char* TextOrBlank(const ResourceLibrary* library, uint32_t id);

// Copies the text into `out` (cut to `capacity` - 1 characters); returns its
// length, 0 with an empty text when the library or the text is missing.
size_t LoadString(const ResourceLibrary* library, uint32_t id, char* out, size_t capacity);

} // namespace ls::ui
