// What a person sees and does in the Qt back end's windows, for the tests
// (which include no Qt header): what a window shows, the clicks and keys a
// person gives, at once or queued as the window system gives them, Qt's own
// texts, and the display's loss as Qt tells it.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "DialogInput.h"
#include "QtImpl.h"
#include "QtTestBackend.h"
#include "QtText.h"

namespace ls::ui::qt {

// ---- what a window shows

namespace {

// The vertical scroll bar of a list or text area and the rows it shows.
void ViewScrolling(const QAbstractScrollArea* area, QtTestBackend::View& v) {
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

QtTestBackend::View QtTestBackend::ViewOf(WindowHandle window) const {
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

namespace {

// The widget that shows what the window paints and holds: a top-level
// window's client area, else the widget itself.
QWidget* PaintedWidget(const QtBackend::Impl& impl, WindowHandle window) {
    if (TopWindow* top = impl.TopOf(window)) return top->Client();
    return impl.WidgetOf(window);
}

} // namespace

uint32_t QtTestBackend::PixelAt(WindowHandle window, Point p) const {
    QWidget* w = PaintedWidget(*impl_, window);
    if (!w) return 0;
    const QImage image = w->grab(QRect(p.x, p.y, 1, 1)).toImage();
    return image.isNull() ? 0 : uint32_t(image.pixel(0, 0)) & 0xFFFFFF;
}

bool QtTestBackend::SavePicture(WindowHandle window, const std::string& path) const {
    QWidget* w = impl_->WidgetOf(window);
    return w && w->window()->grab().save(FromText(path), "PNG");
}

std::string QtTestBackend::MessageBoxText() const {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? ToText(box->text()) : std::string();
}

std::string QtTestBackend::ModalTitle() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? ToText(modal->windowTitle()) : std::string();
}

std::vector<std::string> QtTestBackend::ModalButtons() const {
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

std::vector<std::string> QtTestBackend::ModalRows() const {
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

bool QtTestBackend::PopupOpen() const { return QApplication::activePopupWidget() != nullptr; }

bool QtTestBackend::Dragging() const {
    // A drag's object lives while its exec runs, a child of the widget dragged from.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->findChild<QDrag*>();
}

WindowHandle QtTestBackend::FocusIn(WindowHandle window) const {
    QWidget* w = impl_->WidgetOf(window);
    QWidget* now = w ? w->window()->focusWidget() : nullptr;
    for (const auto& [handle, widget] : impl_->widgets)
        if (now && widget.data() == now) return handle;
    return kNoWindow;
}

// ---- what a person does, at once

namespace {

// The key a person presses for the layer's key with the modifiers, as the
// window system gives it: the first of Qt's (QtKeysOf), Shift with Tab as
// Qt's Backtab; false when Qt has no name for it.
bool PressedKey(uint16_t key, uint8_t modifiers, int& qtKey, Qt::KeyboardModifiers& held) {
    const std::vector<QKeyCombination> keys = QtKeysOf(key, modifiers);
    if (keys.empty()) return false;
    qtKey = keys.front().key();
    held = keys.front().keyboardModifiers();
    if (qtKey == Qt::Key_Tab && (held & Qt::ShiftModifier)) qtKey = Qt::Key_Backtab;
    return true;
}

} // namespace

bool QtTestBackend::ClickMenuEntry(WindowHandle window, uint16_t id) {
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

bool QtTestBackend::AnswerMessageBox(int button) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    QAbstractButton* b = box->button(StandardButtonOf(button));
    if (!b) return false;
    b->click();
    return true;
}

bool QtTestBackend::ClickListRow(WindowHandle list, int row, bool onPicture) {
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

bool QtTestBackend::CancelModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    EndModalWidget(modal);
    return true;
}

void QtTestBackend::CloseWindow(WindowHandle window) {
    if (QWidget* w = impl_->WidgetOf(window)) w->window()->close();
}

bool QtTestBackend::ClickControl(WindowHandle button) {
    auto* b = qobject_cast<QAbstractButton*>(impl_->WidgetOf(button));
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    b->click();
    return true;
}

bool QtTestBackend::MouseClick(WindowHandle control) {
    QWidget* w = impl_->WidgetOf(control);
    if (!w || !w->isEnabled() || !w->isVisible()) return false;
    // The focus moves as the window system's press moves it.
    if (w->focusPolicy() & Qt::ClickFocus) w->setFocus(Qt::MouseFocusReason);
    const QPoint at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    return true;
}

bool QtTestBackend::PressEnter(WindowHandle focus) {
    WindowHandle sheet = focus;
    while (sheet != kNoWindow && GetWindowKind(sheet) != ControlKind::kSheet) sheet = GetParent(sheet);
    if (!impl_->WidgetOf(focus) || sheet == kNoWindow) return false;
    SetFocus(focus);
    PressDialogKey(sheet, key::kReturn);
    return true;
}

WindowHandle QtTestBackend::PressKey(WindowHandle focus, uint16_t key, uint8_t modifiers) {
    QWidget* w = impl_->WidgetOf(focus);
    if (!w) return kNoWindow;
    w->setFocus(Qt::OtherFocusReason);
    return PressKeyIn(focus, key, modifiers);
}

WindowHandle QtTestBackend::PressKeyIn(WindowHandle window, uint16_t key, uint8_t modifiers) {
    QWidget* w = impl_->WidgetOf(window);
    int qtKey = 0;
    Qt::KeyboardModifiers qtModifiers;
    if (!w || !PressedKey(key, modifiers, qtKey, qtModifiers)) return kNoWindow;
    const QPointer<QWidget> top = w->window();
    QWidget* target = top->focusWidget() ? top->focusWidget() : top.data();
    const QPointer<QWidget> pressed = target;
    QKeyEvent press(QEvent::KeyPress, qtKey, qtModifiers);
    QApplication::sendEvent(target, &press);
    if (!top || !impl_->WidgetOf(window)) return kNoWindow; // the key closed the window
    QWidget* now = top->focusWidget() ? top->focusWidget() : pressed.data();
    QKeyEvent release(QEvent::KeyRelease, qtKey, qtModifiers);
    if (now) QApplication::sendEvent(now, &release);
    return FocusIn(window);
}

bool QtTestBackend::ChooseRowInModal(const std::string& name) {
    QTreeView* view = ModalList();
    const QModelIndex row = view ? RowNamed(*view, name) : QModelIndex();
    if (!row.isValid()) return false;
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(row);
    return true;
}

// ---- what a person does, queued as the window system gives it

bool QtTestBackend::ChooseFileInModal(const std::string& path) {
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

bool QtTestBackend::QueueKeyInModal(uint16_t key) {
    QWidget* modal = QApplication::activeModalWidget();
    int qtKey = 0;
    Qt::KeyboardModifiers held;
    if (!modal || !PressedKey(key, 0, qtKey, held)) return false;
    QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, held));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, held));
    return true;
}

bool QtTestBackend::QueueContextMenuInModal(const std::string& name) {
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

bool QtTestBackend::QueueDragInModal(const std::string& name) {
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

void QtTestBackend::QueueClose(WindowHandle window) {
    QWidget* w = impl_->WidgetOf(window);
    if (!w) return;
    // To the window as the window system sends it, which asks its widget.
    QObject* target = w->window()->windowHandle();
    QCoreApplication::postEvent(target ? target : w->window(), new QCloseEvent);
}

void QtTestBackend::QueueKey(WindowHandle window, uint16_t key) {
    QWidget* w = impl_->WidgetOf(window);
    int qtKey = 0;
    Qt::KeyboardModifiers held;
    if (!w || !PressedKey(key, 0, qtKey, held)) return;
    QWidget* target = w->window()->focusWidget() ? w->window()->focusWidget() : w->window();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, held));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, held));
}

// ---- Qt's own texts, and the display's loss as Qt tells it

std::string QtTestBackend::Translate(const char* context, const char* text) {
    return ToText(QCoreApplication::translate(context, text));
}

void QtTestBackend::BreakTheDisplay() {
    qWarning("%s (error 1). Did the X11 server die?", kX11Broke);
    std::exit(kDisplayLostExit); // as Qt does once the warning's handler returns
}

} // namespace ls::ui::qt
