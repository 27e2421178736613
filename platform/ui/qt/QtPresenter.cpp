// The Qt back end's presenter: a widget for each window of the layer, kept
// in step with the layer's state.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QToolButton>
#include <QToolTip>
#include <QVariant>
#include <functional>

#include "DialogInput.h"
#include "Painting.h"
#include "QtImpl.h"
#include "QtText.h"

namespace ls::ui::qt {

namespace {

// A text that tells its parent when it is clicked.
class LinkLabel : public QLabel {
public:
    // Its font is underlined where the fonts are set (Change::kFont).
    LinkLabel(WindowHandle handle, QWidget* parent) : QLabel(parent), handle_(handle) {
        setStyleSheet("color: #008080;"); // the link's colour: red 0, green 128, blue 128
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) ClickButton(handle_);
    }

private:
    WindowHandle handle_;
};

// A picture window: borderless, in front of all others; a click in it and
// a key go to the layer's window.
class PictureWindow : public QLabel {
public:
    explicit PictureWindow(WindowHandle handle)
        : QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), handle_(handle) {
        setFocusPolicy(Qt::StrongFocus);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) PostMessage(handle_, msg::kLButtonDown);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            PostMessage(handle_, msg::kLButtonUp);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        if (!text.isEmpty()) PostMessage(handle_, msg::kChar, WParam(text.at(0).unicode()));
    }
    void showEvent(QShowEvent* event) override {
        QLabel::showEvent(event);
        activateWindow();
    }

private:
    WindowHandle handle_;
};

// Shows a toolbar button's tool tip as the layer gives it, when it gives one.
class ToolTipFilter : public QObject {
public:
    ToolTipFilter(WindowHandle toolbar, uint16_t command, QObject* parent)
        : QObject(parent), toolbar_(toolbar), command_(command) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        const std::string text = ToolbarToolTipText(toolbar_, command_);
        auto* help = static_cast<QHelpEvent*>(event);
        if (text.empty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), FromText(text), qobject_cast<QWidget*>(watched));
        return true;
    }

private:
    WindowHandle toolbar_;
    uint16_t command_;
};

// A status text's alignment: "\t" centres it, "\t\t" aligns it right.
QString StatusPartText(const std::string& text, Qt::Alignment& align) {
    size_t tabs = 0;
    while (tabs < text.size() && tabs < 2 && text[tabs] == '\t') ++tabs;
    align = tabs == 0 ? Qt::AlignLeft : tabs == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    return FromText(text.substr(tabs));
}

} // namespace

namespace {

// The client area of a top-level window: the controls at their places over
// the window's painting.
class PaintedArea : public QWidget {
public:
    PaintedArea(WindowHandle handle, QWidget* parent) : QWidget(parent), handle_(handle) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const std::vector<PaintStep> steps = PaintSteps(handle_);
        if (steps.empty()) return;
        QPainter painter(this);
        for (const PaintStep& step : steps) {
            const Rect& r = step.rect;
            if (step.kind == PaintStep::kFill) {
                painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QColor(QRgb(step.rgb)));
            } else if (step.picture) {
                const Picture& p = *step.picture;
                // The picture's pixels as they are: 0xRRGGBB words are Qt's RGB32.
                const QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height,
                                   qsizetype(p.width) * 4, QImage::Format_RGB32);
                painter.drawImage(QPoint(r.left, r.top), image);
            }
        }
    }

private:
    WindowHandle handle_;
};

} // namespace

QFont FontOfRole(FontRole role, QFont font) {
    if (role != FontRole::kDialog) font.setBold(true);
    if (role == FontRole::kHeading) font.setPointSize(12);
    return font;
}

// ---- the top-level window

TopWindow::TopWindow(WindowHandle handle, QWidget* parent)
    : QWidget(parent, parent ? Qt::Dialog : Qt::Window), handle_(handle) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    client_ = new PaintedArea(handle, this);
    layout_->addWidget(client_);
}

void TopWindow::closeEvent(QCloseEvent* event) {
    // The window's procedure decides; it destroys the window when it agrees.
    // A disabled window takes no input, so its close button does nothing;
    // nor does a greyed close button.
    event->ignore();
    if (IsWindow(handle_) && IsWindowEnabled(handle_) && IsCloseButtonEnabled(handle_))
        SendMessage(handle_, msg::kClose);
}

void TopWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Rect r;
    if (!GetWindowRect(handle_, r)) return;
    const QPoint p = pos();
    if (r.left == p.x() && r.top == p.y()) return;
    // Remembered for the layer (the settings keep the position); drawing it
    // back moves the window where it is.
    MoveWindow(handle_, Rect{p.x(), p.y(), p.x() + r.Width(), p.y() + r.Height()});
}

bool TopWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && IsWindow(handle_)) {
        // Coming back to the front repaints, as the window's procedure expects,
        // and the keys go to the control the layer gave the focus in it.
        PostMessage(handle_, msg::kPaint);
        const WindowHandle focus = GetFocus();
        if (focus != handle_ && IsWithin(focus, handle_))
            if (QWidget* w = ControlWidget(focus); w && w->window() == this && w->isVisible() && w->isEnabled())
                w->setFocus();
    }
    return QWidget::event(event);
}

// ---- windows and their widgets

QWidget* QtBackend::Impl::WidgetOf(WindowHandle window) const {
    auto it = widgets.find(window);
    return it == widgets.end() ? nullptr : it->second.data();
}

TopWindow* QtBackend::Impl::TopOf(WindowHandle window) const {
    auto it = tops.find(window);
    return it == tops.end() ? nullptr : it->second.top.data();
}

void QtBackend::Impl::Create(WindowHandle h) {
    const ControlKind kind = GetWindowKind(h);
    const WindowHandle parent = GetParent(h);
    if (kind == ControlKind::kToolTip) {
        toolTips.push_back(h);
        return;
    }
    if (kind == ControlKind::kPicture) {
        widgets[h] = new PictureWindow(h);
        for (Change c : {Change::kIcon, Change::kRect, Change::kVisible}) Refresh(h, c);
        return;
    }
    if (kind == ControlKind::kDialog || kind == ControlKind::kSheet ||
        (kind == ControlKind::kWindow && parent == kNoWindow)) {
        // A dialog, and a plain window without a parent, is a window of its own,
        // in front of the window that owns it.
        QWidget* owner = WidgetOf(parent);
        auto* top = new TopWindow(h, owner ? owner->window() : nullptr);
        Rect r;
        GetWindowRect(h, r);
        top->Client()->setFixedSize(r.Width(), r.Height());
        top->setWindowTitle(FromText(GetWindowText(h)));
        widgets[h] = top;
        tops[h].top = top;
        if (kind == ControlKind::kSheet) {
            // A sheet only ever runs modal (RunModal): made so before it is
            // first shown, as a window's modality takes effect only then.
            top->setWindowModality(Qt::ApplicationModal);
            AddSheetKeys(top, h);
        }
        return;
    }
    TopWindow* top = TopOf(parent);
    QWidget* container = top ? top->Client() : WidgetOf(parent);
    if (!container) return; // a window the back end does not draw

    QWidget* w = nullptr;
    switch (kind) {
    case ControlKind::kToolbar: {
        if (!top) return;
        auto* bar = new QToolBar(top);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(16, 16));
        top->Layout()->insertWidget(0, bar);
        toolbars[h].bar = bar;
        widgets[h] = bar;
        return;
    }
    case ControlKind::kStatusBar: {
        if (!top) return;
        auto* bar = new QStatusBar(top);
        bar->setSizeGripEnabled(false);
        top->Layout()->addWidget(bar);
        bar->setVisible(IsWindowVisible(h));
        statusBars[h].bar = bar;
        widgets[h] = bar;
        return;
    }
    case ControlKind::kStatic: {
        auto* label = new QLabel(container);
        const uint32_t style = GetWindowStyle(h);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignVCenter | (style & ctl::kAlignCenter  ? Qt::AlignHCenter
                                                : style & ctl::kAlignRight ? Qt::AlignRight
                                                                           : Qt::AlignLeft));
        w = label;
        break;
    }
    case ControlKind::kImage: {
        auto* image = new QLabel(container);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = image;
        break;
    }
    case ControlKind::kSeparator: {
        auto* line = new QFrame(container);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        w = line;
        break;
    }
    case ControlKind::kLink: {
        auto* link = new LinkLabel(h, container);
        link->setAlignment(Qt::AlignCenter);
        w = link;
        break;
    }
    case ControlKind::kGroupBox: w = new QGroupBox(container); break;
    case ControlKind::kButton: {
        auto* b = new QPushButton(container);
        b->setDefault(GetWindowStyle(h) & ctl::kDefault);
        QObject::connect(b, &QPushButton::clicked, [h] { ClickButton(h); });
        w = b;
        break;
    }
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox: {
        QAbstractButton* b;
        if (kind == ControlKind::kRadioButton) {
            b = new QRadioButton(container);
            b->setAutoExclusive(false); // the layer knows the groups
        } else {
            b = new QCheckBox(container);
        }
        QObject::connect(b, &QAbstractButton::clicked, [this, h] {
            ClickButton(h);
            Refresh(h, Change::kCheck); // Qt toggled it on its own; the layer's state holds
        });
        w = b;
        break;
    }
    case ControlKind::kList:
    case ControlKind::kTabs: w = CreateItemsWidget(h, kind, container); break;
    case ControlKind::kEdit: {
        if (GetWindowStyle(h) & ctl::kMultiLine) {
            w = CreateTextArea(h, container);
            break;
        }
        auto* e = new QLineEdit(container);
        if (GetWindowStyle(h) & ctl::kPassword) e->setEchoMode(QLineEdit::Password);
        e->setReadOnly(GetWindowStyle(h) & ctl::kReadOnly);
        QObject::connect(e, &QLineEdit::textEdited, [this, h](const QString& text) {
            syncing = true;
            TypeText(h, ToText(text));
            syncing = false;
        });
        w = e;
        break;
    }
    default: w = new QWidget(container); break;
    }
    widgets[h] = w;
    w->setProperty(kHandleProperty, QVariant::fromValue(uint(h))); // where the user puts the focus
    if (kind == ControlKind::kButton || kind == ControlKind::kRadioButton || kind == ControlKind::kCheckBox ||
        kind == ControlKind::kList)
        AddDialogKeys(w);
    for (Change c : {Change::kText, Change::kRect, Change::kEnabled, Change::kCheck, Change::kVisible, Change::kItems,
                     Change::kFont, Change::kIcon, Change::kCursor})
        Refresh(h, c);
    if (kind == ControlKind::kGroupBox) w->lower();
}

void QtBackend::Impl::Refresh(WindowHandle h, Change what) {
    if (syncing) return;
    if (what == Change::kToolTips && GetWindowKind(h) == ControlKind::kToolTip) return RefreshToolTips();
    QWidget* w = WidgetOf(h);
    if (!w) return;
    TopWindow* top = TopOf(h);
    switch (what) {
    case Change::kText: {
        const QString text = FromText(GetWindowText(h));
        if (top) top->setWindowTitle(text);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
        else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setMaxLength(EditLimit(h) ? int(EditLimit(h)) : 32767);
            e->setText(text);
            if (e->isReadOnly()) e->setCursorPosition(0); // a text to read shows its start
        } else RefreshOtherText(h, w);
        break;
    }
    case Change::kVisible:
        w->setVisible(IsWindowVisible(h));
        // A window that comes up takes the keys, as a new window does on the
        // desktop (so Escape reaches a dialog just shown).
        if (top && top->isVisible()) {
            top->raise();
            top->activateWindow();
        }
        break;
    case Change::kEnabled:
        if (top) {
            // A window's own contents; the windows it owns (a sheet, a box) keep taking input.
            for (QObject* child : top->children())
                if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow()) c->setEnabled(IsWindowEnabled(h));
        } else {
            w->setEnabled(IsWindowEnabled(h));
        }
        if (GetWindowKind(h) == ControlKind::kRadioButton) RefreshTabStops(h);
        break;
    case Change::kRect: {
        Rect r;
        GetWindowRect(h, r);
        if (top) {
            top->move(r.left, r.top);
            // A plain window takes the size it is given; a dialog's is its template's.
            if (GetWindowKind(h) == ControlKind::kWindow) top->Client()->setFixedSize(r.Width(), r.Height());
        } else if (!toolbars.count(h) && !statusBars.count(h)) // the bars are laid out by the window
            w->setGeometry(r.left, r.top, r.Width(), r.Height());
        break;
    }
    case Change::kCheck:
        if (auto* c = qobject_cast<QCheckBox*>(w); c && GetCheck(h) == kIndeterminate) {
            c->setTristate(true);
            c->setCheckState(Qt::PartiallyChecked);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QPushButton*>(w)) {
            // A push button has no check state: one Qt could toggle stays drawn pressed.
            b->setCheckable(true);
            b->setChecked(GetCheck(h) != 0);
        }
        if (GetWindowKind(h) == ControlKind::kRadioButton) RefreshTabStops(h);
        break;
    case Change::kCloseButton:
        if (top) {
            // Without the close hint the desktop draws no close button.
            const bool shown = top->isVisible();
            top->setWindowFlag(Qt::CustomizeWindowHint, true);
            top->setWindowFlag(Qt::WindowTitleHint, true);
            top->setWindowFlag(Qt::WindowCloseButtonHint, IsCloseButtonEnabled(h));
            if (shown) top->show();
        }
        break;
    case Change::kCursor: {
        Point hot;
        if (const BitmapTemplate* cursor = GetControlCursor(h, &hot))
            w->setCursor(QCursor(QPixmap::fromImage(ImageOf(*cursor)), hot.x, hot.y));
        else w->unsetCursor();
        break;
    }
    case Change::kMenu: RefreshMenu(h); break;
    case Change::kIcon:
        if (const BitmapTemplate* icon = GetWindowIcon(h)) {
            const QPixmap picture = QPixmap::fromImage(ImageOf(*icon));
            if (GetWindowKind(h) == ControlKind::kPicture || GetWindowKind(h) == ControlKind::kImage)
                static_cast<QLabel*>(w)->setPixmap(picture);
            else w->setWindowIcon(QIcon(picture));
        }
        break;
    case Change::kAccelerators: RefreshShortcuts(h); break;
    case Change::kToolbar:
    case Change::kToolTips: RefreshToolbar(h); break;
    case Change::kStatus: RefreshStatus(h); break;
    case Change::kItems: RefreshItems(h); break;
    case Change::kStyle: {
        const bool readOnly = GetWindowStyle(h) & ctl::kReadOnly;
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
        if (auto* a = qobject_cast<QPlainTextEdit*>(w)) a->setReadOnly(readOnly);
        break;
    }
    case Change::kFocus:
        if (QApplication::focusWidget() != w) w->setFocus(LayerFocusReason());
        break;
    case Change::kFont:
        if (!top) {
            // A link is drawn underlined, and so is a font given with the attribute.
            QFont font = FontOfRole(ControlFontRole(h), QApplication::font(w));
            font.setUnderline(GetWindowFont(h).underline || GetWindowKind(h) == ControlKind::kLink);
            w->setFont(font);
        }
        break;
    case Change::kPaint:
        if (top) top->Client()->update();
        break;
    }
}

void QtBackend::Impl::RefreshTabStops(WindowHandle radio) {
    // Tab stops once in a group, at its checked button.
    for (WindowHandle b : RadioGroup(radio))
        if (QWidget* w = WidgetOf(b)) w->setFocusPolicy(IsTabStop(b) ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---- menus

void QtBackend::Impl::RefreshMenu(WindowHandle h) {
    auto it = tops.find(h);
    if (it == tops.end() || !it->second.top) return;
    TopState& state = it->second;
    const MenuHandle menu = GetMenu(h);
    if (menu == state.builtMenu && state.menuBar) return SyncMenu(state);
    // A new menu: a new menu bar; the old one goes when Qt is done with it.
    if (state.menuBar) state.menuBar->deleteLater();
    state.actions.clear();
    state.builtMenu = menu;
    auto* bar = new QMenuBar(state.top);
    state.menuBar = bar;
    state.top->Layout()->setMenuBar(bar);
    const int count = GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        const MenuEntry e = GetMenuEntryAt(menu, pos);
        if (!(e.flags & mf::kPopup)) continue;
        QMenu* popup = bar->addMenu(FromText(e.text));
        ConnectPopup(popup, h, e.submenu, pos);
        QObject::connect(popup, &QMenu::aboutToHide, [h] { CloseMenu(h); });
        FillMenu(popup, h, e.submenu, state);
    }
    SyncMenu(state);
}

void QtBackend::Impl::ConnectPopup(QMenu* popup, WindowHandle owner, MenuHandle source, int position) {
    // Opening: the window sets the entries up, then they are drawn as it left them.
    QObject::connect(popup, &QMenu::aboutToShow, [this, owner, source, position] {
        SendMessage(owner, msg::kInitMenuPopup, WParam(source), LParam(position));
        auto t = tops.find(owner);
        if (t != tops.end()) SyncMenu(t->second);
    });
}

void QtBackend::Impl::FillMenu(QMenu* menu, WindowHandle owner, MenuHandle source, TopState& state) {
    const int count = GetMenuItemCount(source);
    for (int pos = 0; pos < count; ++pos) {
        const MenuEntry e = GetMenuEntryAt(source, pos);
        if (e.flags & mf::kSeparator) {
            menu->addSeparator();
        } else if (e.flags & mf::kPopup) {
            QMenu* sub = menu->addMenu(FromText(e.text));
            ConnectPopup(sub, owner, e.submenu, pos);
            FillMenu(sub, owner, e.submenu, state);
        } else {
            QAction* a = menu->addAction(FromText(e.text));
            const uint16_t id = e.id;
            QObject::connect(a, &QAction::triggered, [owner, id] { ChooseMenuEntry(owner, id); });
            QObject::connect(a, &QAction::hovered, [owner, source, id] { SelectMenuEntry(owner, source, id); });
            a->setData(int(id));
            state.actions.push_back(MenuAction{a, id});
        }
    }
}

void QtBackend::Impl::SyncMenu(TopState& state) {
    for (MenuAction& m : state.actions) {
        if (!m.action) continue;
        const MenuEntry e = GetMenuEntry(state.builtMenu, m.id);
        m.action->setText(FromText(e.text));
        m.action->setEnabled(e.Enabled());
        m.action->setCheckable(e.Checked());
        m.action->setChecked(e.Checked());
    }
}

void QtBackend::Impl::RefreshShortcuts(WindowHandle h) {
    auto it = tops.find(h);
    if (it == tops.end() || !it->second.top) return;
    for (auto& s : it->second.shortcuts)
        if (s) s->deleteLater();
    it->second.shortcuts.clear();
    const AcceleratorTemplate* table = GetWindowAccelerators(h);
    if (!table) return;
    for (const AccelEntry& e : table->entries)
        for (const QKeyCombination qtKey : QtKeysOf(e.key, e.modifiers)) {
            auto* shortcut = new QShortcut(QKeySequence(qtKey), it->second.top);
            const uint16_t k = e.key;
            const uint8_t mods = e.modifiers;
            QObject::connect(shortcut, &QShortcut::activated, [h, k, mods] { TranslateAccelerator(h, k, mods); });
            it->second.shortcuts.emplace_back(shortcut);
        }
}

// ---- toolbar, status bar, tool tips

void QtBackend::Impl::RefreshToolbar(WindowHandle h) {
    auto it = toolbars.find(h);
    if (it == toolbars.end() || !it->second.bar) return;
    ToolbarState& state = it->second;
    const std::vector<ToolbarButton> buttons = ToolbarButtons(h);
    if (state.actions.empty() && !buttons.empty()) {
        int size = 16;
        const BitmapTemplate* images = ToolbarImages(h, &size);
        const QImage strip = images ? ImageOf(*images) : QImage();
        for (const ToolbarButton& b : buttons) {
            if (b.command == 0) {
                state.bar->addSeparator();
                continue;
            }
            const QPixmap icon = QPixmap::fromImage(strip.copy(b.image * size, 0, size, size));
            QAction* a = state.bar->addAction(QIcon(icon), QString());
            const uint16_t command = b.command;
            QObject::connect(a, &QAction::triggered, [h, command] { ClickToolbarButton(h, command); });
            if (QWidget* button = state.bar->widgetForAction(a))
                button->installEventFilter(new ToolTipFilter(h, command, button));
            a->setData(int(command));
            state.actions.emplace_back(command, a);
        }
    }
    for (auto& [command, action] : state.actions)
        if (action) action->setEnabled(ToolbarIsButtonEnabled(h, command));
}

void QtBackend::Impl::RefreshStatus(WindowHandle h) {
    auto it = statusBars.find(h);
    if (it == statusBars.end() || !it->second.bar) return;
    StatusState& state = it->second;
    const std::vector<int> edges = StatusParts(h);
    if (state.parts.size() != edges.size()) {
        for (auto& p : state.parts)
            if (p) p->deleteLater();
        state.parts.clear();
        int left = 0;
        for (int edge : edges) {
            auto* label = new QLabel(state.bar);
            label->setContentsMargins(4, 0, 4, 0);
            if (edge >= 0) {
                label->setFixedWidth(std::max(edge - left, 0));
                left = edge;
                state.bar->addWidget(label, 0);
            } else {
                state.bar->addWidget(label, 1);
            }
            state.parts.emplace_back(label);
        }
        RefreshToolTips();
    }
    bool cut = false;
    for (size_t i = 0; i < state.parts.size(); ++i) {
        QLabel* label = state.parts[i];
        if (!label) continue;
        Qt::Alignment align;
        const QString text = StatusPartText(StatusText(h, int(i)), align);
        label->setAlignment(align | Qt::AlignVCenter);
        // A text wider than its part ends in "..." and shows whole as the
        // part's tool tip. A text is drawn from the margin its alignment
        // starts at and may reach into the other one (a centred one, as the
        // date, into both); one that is cut ends inside both margins, so that
        // its "..." is not clipped.
        const QMargins margins = label->contentsMargins();
        const int width = label->maximumWidth() < QWIDGETSIZE_MAX ? label->maximumWidth() : 0;
        const int room = align & Qt::AlignHCenter ? width
                         : align & Qt::AlignRight ? width - margins.right()
                                                  : width - margins.left();
        const QFontMetrics metrics(label->font());
        const bool wide = width > 0 && metrics.horizontalAdvance(text) > room;
        label->setText(wide ? metrics.elidedText(text, Qt::ElideRight, width - margins.left() - margins.right())
                            : text);
        cut = cut || wide || label->property("wholeText").isValid();
        label->setProperty("wholeText", wide ? QVariant(text) : QVariant());
    }
    if (cut) RefreshToolTips();
    if (StatusIsSimple(h)) state.bar->showMessage(FromText(StatusSimpleText(h)));
    else state.bar->clearMessage();
}

void QtBackend::Impl::RefreshToolTips() {
    for (auto& [bar, state] : statusBars)
        for (auto& p : state.parts)
            if (p) p->setToolTip(QString());
    for (WindowHandle tip : toolTips) {
        if (!IsWindow(tip) || !ToolTipIsActive(tip)) continue;
        for (const ToolInfo& tool : ToolTipTools(tip)) {
            auto it = statusBars.find(tool.window);
            if (it == statusBars.end() || tool.id >= it->second.parts.size()) continue;
            if (auto& label = it->second.parts[tool.id]) label->setToolTip(FromText(tool.text));
        }
    }
    // A part whose text is cut tells it whole.
    for (auto& [bar, state] : statusBars)
        for (auto& p : state.parts)
            if (p && p->property("wholeText").isValid()) p->setToolTip(p->property("wholeText").toString());
}

// ---- the presenter's entries

void QtBackend::Created(WindowHandle window) {
    if (OnGuiThread()) impl_->Create(window);
}

void QtBackend::Destroyed(WindowHandle window) {
    if (!OnGuiThread()) return;
    Impl& d = *impl_;
    if (QWidget* w = d.WidgetOf(window)) {
        w->hide();
        w->deleteLater();
    }
    d.widgets.erase(window);
    d.tops.erase(window);
    d.toolbars.erase(window);
    d.statusBars.erase(window);
    std::erase(d.toolTips, window);
    if (window == d.mainWindow) d.mainWindow = kNoWindow;
    d.EndModal(window);
}

void QtBackend::Changed(WindowHandle window, Change what) {
    if (window == kNoWindow) return;
    if (!OnGuiThread()) {
        // Widgets belong to the GUI thread: the change is drawn there.
        QMetaObject::invokeMethod(
            impl_->pump, [this, window, what] { Changed(window, what); }, Qt::QueuedConnection);
        return;
    }
    impl_->Refresh(window, what);
}

} // namespace ls::ui::qt
