// The Qt back end's lists, tab rows and text areas, and the modal run of
// property sheets.
#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextCursor>
#include <QTreeWidget>

#include "DialogInput.h"
#include "QtImpl.h"
#include "QtText.h"
#include "Sheets.h"

namespace ls::ui::qt {

namespace {

// A list's clicks go to the list's procedure as the layer's messages
// (ClickListIcon, ClickListItem), not to Qt's own handling: a subclass may
// take them, and the selection follows what the list's procedure does with
// them. Its keys go by the layer's rule (AddDialogKeys), which hands them to
// the list (PressListKey).
class ListInput : public QObject {
public:
    ListInput(WindowHandle list, QTreeWidget* widget) : QObject(widget), list_(list), widget_(widget) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return true;
            const QPoint at = mouse->position().toPoint();
            QTreeWidgetItem* item = widget_->itemAt(at);
            if (!item) return true;
            const int row = widget_->indexOfTopLevelItem(item);
            const QRect cell = widget_->visualItemRect(item);
            const bool onIcon = event->type() == QEvent::MouseButtonPress && ListItemImage(list_, row) >= 0 &&
                                widget_->header()->logicalIndexAt(at.x()) == 0 &&
                                at.x() < cell.left() + widget_->iconSize().width() + 4;
            widget_->setFocus();
            if (onIcon) ClickListIcon(list_, row);
            else ClickListItem(list_, row); // a double click chooses, as a click on the text
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: return true;
        default: return false;
        }
    }

private:
    WindowHandle list_;
    QTreeWidget* widget_;
};

// An item's picture: its image with the overlay of its state drawn over it.
QIcon IconOf(const ImageList& images, int image, uint32_t state) {
    if (image < 0 || size_t(image) >= images.images.size() || !images.images[size_t(image)]) return QIcon();
    QImage picture = ImageOf(*images.images[size_t(image)]);
    const int overlay = images.OverlayOf(state);
    if (overlay >= 0 && size_t(overlay) < images.images.size() && images.images[size_t(overlay)]) {
        QPainter painter(&picture);
        painter.drawImage(0, 0, ImageOf(*images.images[size_t(overlay)]));
    }
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

QWidget* QtBackend::Impl::CreateItemsWidget(WindowHandle h, ControlKind kind, QWidget* container) {
    if (kind == ControlKind::kTabs) {
        auto* tabs = new QTabBar(container);
        tabs->setExpanding(false);
        QObject::connect(tabs, &QTabBar::currentChanged, [this, h](int index) {
            if (syncing) return;
            ChooseListItem(h, index);
            RefreshItems(h); // the sheet may have refused the tab
        });
        return tabs;
    }
    // A list in report style: its columns under a header, one row an item.
    auto* list = new QTreeWidget(container);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformRowHeights(true);
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(false);
    // The frame is as wide as the layer has it, so that its columns fill
    // the client area the layer tells (a style of another width draws a line).
    if (list->frameWidth() != kListBorderWidth) {
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(kListBorderWidth);
    }
    auto* input = new ListInput(h, list);
    list->installEventFilter(input);
    list->viewport()->installEventFilter(input);
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, [this, h, list] {
        if (syncing) return;
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        ChooseListItem(h, selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first()));
    });
    return list;
}

QWidget* QtBackend::Impl::CreateTextArea(WindowHandle h, QWidget* container) {
    auto* area = new QPlainTextEdit(container);
    area->setReadOnly(GetWindowStyle(h) & ctl::kReadOnly);
    QObject::connect(area, &QPlainTextEdit::textChanged, [this, h, area] {
        if (syncing) return;
        syncing = true;
        TypeText(h, ToText(area->toPlainText()));
        syncing = false;
    });
    return area;
}

void QtBackend::Impl::RefreshItems(WindowHandle h) {
    QWidget* w = WidgetOf(h);
    const std::vector<std::string> items = ListItems(h);
    const int selected = ListSelection(h);
    syncing = true;
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        const QSignalBlocker block(tabs);
        while (tabs->count() > int(items.size())) tabs->removeTab(tabs->count() - 1);
        for (size_t i = 0; i < items.size(); ++i) {
            if (int(i) < tabs->count()) tabs->setTabText(int(i), FromText(items[i]));
            else tabs->addTab(FromText(items[i]));
        }
        if (selected >= 0) tabs->setCurrentIndex(selected);
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
        const QSignalBlocker block(list);
        RefreshColumns(h, list);
        const ImageList images = ListImages(h);
        list->setIconSize(QSize(images.size, images.size));
        const int columns = list->columnCount();
        while (list->topLevelItemCount() > int(items.size()))
            delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
        for (int i = 0; i < int(items.size()); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (!item) list->addTopLevelItem(item = new QTreeWidgetItem);
            item->setText(0, FromText(items[size_t(i)]));
            for (int c = 1; c < columns; ++c) item->setText(c, FromText(ListItemText(h, i, c)));
            item->setIcon(0, IconOf(images, ListItemImage(h, i), ListItemState(h, i, lvis::kOverlayMask)));
            item->setSelected(i == selected);
        }
        if (QTreeWidgetItem* item = selected >= 0 ? list->topLevelItem(selected) : nullptr) list->setCurrentItem(item);
    }
    syncing = false;
}

void QtBackend::Impl::RefreshColumns(WindowHandle h, QTreeWidget* list) {
    const std::vector<ListColumnDesc> columns = ListColumns(h);
    list->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const ListColumnDesc& c : columns) titles << FromText(c.title);
    list->setHeaderLabels(titles);
    for (size_t c = 0; c < columns.size(); ++c) list->setColumnWidth(int(c), std::max(columns[c].width, 0));
}

void QtBackend::Impl::RefreshOtherText(WindowHandle h, QWidget* w) {
    const QString text = FromText(GetWindowText(h));
    if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
        const QSignalBlocker block(area);
        area->setPlainText(text);
        // The caret at the start of a text to read, at the end of one to go on with.
        area->moveCursor(area->isReadOnly() ? QTextCursor::Start : QTextCursor::End);
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
        RefreshColumns(h, list); // the title of a list's one column
    }
}

void QtBackend::Impl::AddSheetKeys(TopWindow* top, WindowHandle sheet) {
    // Escape cancels the sheet, Return (the numeric pad's Enter as well)
    // presses its focused push button, else its default one; Ctrl+Tab and
    // Ctrl+PageDown turn the pages, with Shift or PageUp back. Whichever
    // control has the focus: the control does not get the key. (Qt gives
    // Shift+Tab as Backtab, and matches it to Ctrl+Shift+Tab.)
    const struct {
        uint16_t key;
        uint8_t modifiers;
    } keys[] = {
        {key::kEscape, 0},
        {key::kReturn, 0},
        {key::kTab, accel::kControl},
        {key::kTab, accel::kControl | accel::kShift},
        {key::kPageDown, accel::kControl},
        {key::kPageUp, accel::kControl},
    };
    for (const auto& k : keys)
        for (const QKeyCombination qtKey : QtKeysOf(k.key, k.modifiers)) {
            auto* shortcut = new QShortcut(QKeySequence(qtKey), top);
            QObject::connect(shortcut, &QShortcut::activated,
                             [sheet, key = k.key, modifiers = k.modifiers] { PressDialogKey(sheet, key, modifiers); });
        }
}

void QtBackend::Impl::EndModal(WindowHandle window) {
    for (const Loop& loop : loops)
        if (loop.window == window && loop.sheetLoop) loop.sheetLoop->quit();
}

void QtBackend::RunModal(WindowHandle window) {
    QWidget* w = impl_->WidgetOf(window);
    if (!w) return DialogBackend::RunModal(window); // a window Qt does not draw
    QWidget* top = w->window();
    // A window's modality takes effect when it is shown. A shown window is
    // hidden for it only when it is not modal yet: a window hidden and shown
    // again at once may stay unmapped under a window manager that handles
    // the first map late, with the keys lost to it.
    if (top->windowModality() != Qt::ApplicationModal) {
        top->hide();
        top->setWindowModality(Qt::ApplicationModal);
    }
    top->show();
    top->raise();
    top->activateWindow();
    QEventLoop loop;
    const Impl::LoopScope running(*impl_, window, &loop);
    impl_->PumpNow();
    if (IsWindow(window) && !impl_->quit && !ModalRunEnding()) loop.exec(QEventLoop::DialogExec);
}

} // namespace ls::ui::qt
