// The Qt back end's modal widgets: the message boxes, the run of a dialog
// (Exec), and their end (EndModals) with Qt's own boxes, popups and drags,
// also those Qt opens while the end goes on.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDrag>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "QtImpl.h"
#include "QtText.h"
#include "UiLanguage.h"

namespace ls::ui::qt {

namespace {

// A message box whose Escape and close button answer as the layer's rule
// has it (EscapeAnswer): one that has no such answer (Yes/No) shows no close
// button and stays up at Escape and at a close from the window system.
class Box : public QMessageBox {
public:
    Box(QWidget* parent, bool dismissible) : QMessageBox(parent), dismissible_(dismissible) {
        if (!dismissible_) setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!dismissible_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!dismissible_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool dismissible_;
};

// The button of a message box (the program's or one of Qt's own) that
// changes nothing: its escape button where one is set, else the one that
// rejects (Cancel), else the one that declines (No), else its only one (OK).
// Null for a box of other buttons.
QAbstractButton* UnchangingButton(const QMessageBox& box) {
    if (QAbstractButton* escape = box.escapeButton()) return escape;
    const QList<QAbstractButton*> buttons = box.buttons();
    for (QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole})
        for (QAbstractButton* b : buttons)
            if (box.buttonRole(b) == role) return b;
    return buttons.size() == 1 ? buttons.front() : nullptr;
}

// Qt's popups (a context menu that its exec holds, a drop-down list), the
// innermost first (Qt gives it as the active one), each closed until none
// is left; and a drag that its exec holds, cancelled. Neither is a modal
// widget, and the dialog below returns only once their loops have.
void EndPopupsAndDrags() {
    QPointer<QWidget> last;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == last) break; // it would not go
        last = popup;
        popup->close();
    }
    QDrag::cancel();
}

// The end of the modal runs holds until the thread is back at its top level
// for the modal widgets and popups Qt opens meanwhile as well (a box of Qt's
// own, or its context menu, that a key taken before the end opens in a
// dialog the end closed): each ends as soon as its loop runs, whatever
// opened it. The layer's own boxes and sheets do not open then (their
// entries return as cancelled).
class EndsWhatOpensDuringAnEnd : public QObject {
public:
    explicit EndsWhatOpensDuringAnEnd(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || !EndingModalRuns()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || dynamic_cast<TopWindow*>(widget)) return false;
        // Queued: a dialog's exec (and a menu's) shows it before its loop
        // runs, which the end must find running.
        if (widget->windowType() == Qt::Popup)
            QMetaObject::invokeMethod(
                widget, [widget] { widget->close(); }, Qt::QueuedConnection);
        else if (widget->isModal())
            QMetaObject::invokeMethod(
                widget, [widget] { EndModalWidget(widget); }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

QMessageBox::StandardButton StandardButtonOf(int answer) {
    switch (answer) {
    case mb::kIdYes: return QMessageBox::Yes;
    case mb::kIdNo: return QMessageBox::No;
    case mb::kIdCancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

// A message box by the button of that answer (a box ended without one gives
// no answer, which a question of Qt's takes as Yes), another dialog as its
// Cancel (rejected), another widget as its close button; one that stays up
// all the same is hidden, which ends a dialog's loop as well.
void EndModalWidget(QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (QAbstractButton* answer = box ? UnchangingButton(*box) : nullptr) answer->click();
    else if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
    else widget->close();
    if (widget->isVisible()) widget->hide();
}

void QtBackend::Impl::EndWhatOpensDuringAnEnd() { qApp->installEventFilter(new EndsWhatOpensDuringAnEnd(pump)); }

bool QtBackend::Impl::Exec(QDialog* dialog, const std::function<void(QDialog&)>& read) {
    // On the heap and watched: a dialog whose owner goes while it runs goes
    // with it, and its exec returns.
    const QPointer<QDialog> watched(dialog);
    int code = QDialog::Rejected;
    {
        const LoopScope loop(*this, kNoWindow, nullptr, dialog);
        code = dialog->exec();
    }
    if (!watched) return false;
    if (read) read(*dialog);
    delete dialog;
    return code == QDialog::Accepted;
}

int QtBackend::MessageBox(const BoxRequest& request) {
    QWidget* owner = impl_->WidgetOf(request.owner);
    const int escape = EscapeAnswer(request.style);
    auto* box = new Box(owner ? owner->window() : nullptr, escape != 0);
    box->setWindowTitle(FromText(request.caption));
    box->setText(FromText(request.text));
    switch (request.style & mb::kIconMask) {
    case mb::kIconError: box->setIcon(QMessageBox::Critical); break;
    case mb::kIconQuestion: box->setIcon(QMessageBox::Question); break;
    case mb::kIconWarning: box->setIcon(QMessageBox::Warning); break;
    case mb::kIconInformation: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<QMessageBox::StandardButton> buttons;
    switch (request.style & mb::kButtonsMask) {
    case mb::kYesNo: buttons = {QMessageBox::Yes, QMessageBox::No}; break;
    case mb::kOkCancel: buttons = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    default: buttons = {QMessageBox::Ok}; break;
    }
    // The buttons speak the layer's language, as the request gives it.
    const std::vector<std::string> texts =
        request.buttons.size() == buttons.size() ? request.buttons : BoxButtonTexts(request.style);
    QMessageBox::StandardButtons set;
    for (QMessageBox::StandardButton b : buttons) set |= b;
    box->setStandardButtons(set);
    for (size_t i = 0; i < buttons.size(); ++i) box->button(buttons[i])->setText(FromText(texts[i]));
    box->setDefaultButton(buttons.front());
    // Qt's own choice would make No the Escape button of a Yes/No box.
    if (escape) box->setEscapeButton(box->button(StandardButtonOf(escape)));
    QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    impl_->Exec(box, [&clicked](QDialog& d) {
        auto& b = static_cast<QMessageBox&>(d);
        clicked = b.standardButton(b.clickedButton());
    });
    switch (clicked) {
    case QMessageBox::Yes: return mb::kIdYes;
    case QMessageBox::No: return mb::kIdNo;
    case QMessageBox::Cancel: return mb::kIdCancel;
    case QMessageBox::Ok: return mb::kIdOk;
    default: return EndedBoxAnswer(request.style); // gone with its owner, without a button
    }
}

void QtBackend::EndModals(size_t first) {
    // Qt's popups and drags run above the modal widgets.
    EndPopupsAndDrags();
    // The widgets of the runs that go on, and the dialogs of those that end,
    // innermost first.
    std::vector<QWidget*> kept;
    std::vector<QPointer<QWidget>> dialogs;
    for (const Impl::Loop& loop : impl_->loops) {
        if (loop.runs <= first) kept.push_back(loop.widget);
        else if (loop.window == kNoWindow && loop.widget) dialogs.insert(dialogs.begin(), loop.widget);
    }
    // Every modal widget of the application above those that go on, whoever
    // opened it: Qt opens boxes of its own inside its dialogs (a name that
    // does not exist in the file dialog, a file the print dialog would
    // overwrite, whether to delete a file, its printer's properties), and the
    // dialog's loop returns only after theirs. Qt shows the innermost one as
    // the active one; each is ended until none is left but those. A sheet of
    // the layer is only hidden: its run ends it as cancelled.
    QPointer<QWidget> last;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == last || std::find(kept.begin(), kept.end(), modal) != kept.end()) break; // it would not go
        last = modal;
        if (dynamic_cast<TopWindow*>(modal)) modal->hide();
        else EndModalWidget(modal);
    }
    // The dialogs of the runs that end, whether or not Qt has them among its
    // modal widgets yet (one just shown may not be).
    for (const QPointer<QWidget>& dialog : dialogs)
        if (dialog && dialog->isVisible()) EndModalWidget(dialog);
    // The modal sheets' loops; RunPropertySheet ends each sheet as cancelled.
    for (const Impl::Loop& loop : impl_->loops)
        if (loop.sheetLoop && loop.runs > first) loop.sheetLoop->quit();
}

} // namespace ls::ui::qt
