// The Qt back end's lists, tab rows and text areas, and the modal run of
// property sheets.
#include <QAbstractButton>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextCursor>
#include <QTreeWidget>

#include "QtImpl.h"
#include "Sheets.h"
#include "QtText.h"

namespace ls::ui::qt {

QWidget* QtBackend::Impl::CreateItemsWidget(WindowHandle h, ControlKind kind, QWidget* container) {
    if (kind == ControlKind::kTabs) {
        auto* tabs = new QTabBar(container);
        tabs->setExpanding(false);
        QObject::connect(tabs, &QTabBar::currentChanged, [this, h](int index) {
            if (syncing) return;
            ChooseListItem(h, index);
            RefreshItems(h);   // the sheet may have refused the tab
        });
        return tabs;
    }
    // A list of one column with its title as the header.
    auto* list = new QTreeWidget(container);
    list->setColumnCount(1);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(false);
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
            if (int(i) < tabs->count())
                tabs->setTabText(int(i), FromText(items[i]));
            else
                tabs->addTab(FromText(items[i]));
        }
        if (selected >= 0) tabs->setCurrentIndex(selected);
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
        const QSignalBlocker block(list);
        list->clear();
        for (const std::string& item : items) list->addTopLevelItem(new QTreeWidgetItem(QStringList{FromText(item)}));
        if (QTreeWidgetItem* item = selected >= 0 ? list->topLevelItem(selected) : nullptr) {
            list->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    syncing = false;
}

void QtBackend::Impl::RefreshOtherText(WindowHandle h, QWidget* w) {
    const QString text = FromText(GetWindowText(h));
    if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
        const QSignalBlocker block(area);
        area->setPlainText(text);
        // The caret at the start of a text to read, at the end of one to go on with.
        area->moveCursor(area->isReadOnly() ? QTextCursor::Start : QTextCursor::End);
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
        list->setHeaderLabel(text);
    }
}

void QtBackend::Impl::AddSheetKeys(TopWindow* top, WindowHandle sheet) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), top);
    QObject::connect(escape, &QShortcut::activated, [sheet] { SendMessage(sheet, msg::kClose); });
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(QKeySequence(key), top);
        QObject::connect(enter, &QShortcut::activated, [top, sheet] { PressEnter(top, sheet); });
    }
}

void QtBackend::Impl::PressEnter(QWidget* top, WindowHandle sheet) {
    // As on the system, a push button with the focus is the one Enter presses.
    if (auto* focused = qobject_cast<QPushButton*>(top->focusWidget());
        focused && focused->isEnabled() && focused->isVisible()) {
        focused->click();
        return;
    }
    for (uint16_t id : {sheetid::kFinish, sheetid::kNext, sheetid::kOk}) {
        const WindowHandle b = SheetButton(sheet, id);
        if (IsWindowVisible(b) && IsWindowEnabled(b)) {
            ClickButton(b);
            return;
        }
    }
}

bool QtBackend::PressEnter(WindowHandle focus) {
    QWidget* w = impl_->WidgetOf(focus);
    WindowHandle sheet = focus;
    while (sheet != kNoWindow && GetWindowKind(sheet) != ControlKind::kSheet) sheet = GetParent(sheet);
    if (!w || sheet == kNoWindow) return false;
    w->setFocus();
    Impl::PressEnter(w->window(), sheet);
    return true;
}

void QtBackend::Impl::EndModal(WindowHandle window) {
    for (auto& [w, loop] : modalLoops)
        if (w == window && loop) loop->quit();
}

void QtBackend::RunModal(WindowHandle window) {
    QWidget* w = impl_->WidgetOf(window);
    if (!w) return DialogBackend::RunModal(window);   // a window Qt does not draw
    QWidget* top = w->window();
    top->hide();
    top->setWindowModality(Qt::ApplicationModal);
    top->show();
    top->raise();
    top->activateWindow();
    QEventLoop loop;
    impl_->modalLoops.emplace_back(window, &loop);
    impl_->PumpNow();
    if (IsWindow(window) && !impl_->quit) loop.exec(QEventLoop::DialogExec);
    std::erase_if(impl_->modalLoops, [&](const auto& m) { return m.second == &loop || !m.second; });
}

bool QtBackend::ClickControl(WindowHandle button) {
    auto* b = qobject_cast<QAbstractButton*>(impl_->WidgetOf(button));
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    b->click();
    return true;
}

} // namespace ls::ui::qt
