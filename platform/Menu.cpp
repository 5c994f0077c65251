/*
 * Keeps menu items in a tree of raw pointers, each item holding a QAction and, once needed, a
 * QMenu of its sub-items' actions. Any change to an item's list rebuilds that QMenu. Only the root
 * item of a TMenu has menu_ set, so only changes to the top-level list reach MenuChanged, which
 * for a main menu refills the form's menu bar. A popup menu shows the root's QMenu. Clicks are
 * deferred to the message loop.
 */
#include "platform/Menu.h"

#include "platform/Control.h"
#include "platform/Form.h"
#include "platform/qt/QtConvert.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qv {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(std::make_unique<QAction>()) {
    // The click runs from the message loop, after the menu has closed, so that a handler
    // may free the item or the whole menu.
    QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this]() {
        // The action is the timer's context, so if the item is freed before the timer fires, the
        // click is dropped.
        QTimer::singleShot(0, action_.get(), [this]() {
            try {
                Click();
            } catch (...) {
                TControl::ReportException();
            }
        });
    });
}

TMenuItem::~TMenuItem() {
    // Unlinks in both directions; the children stay alive, since their owners free them.
    if (parent_ != nullptr) {
        parent_->Remove(this);
    }
    for (TMenuItem* item : items_) {
        item->parent_ = nullptr;
    }
    items_.clear();
    subMenu_.reset();
}

void TMenuItem::SetCaption(const std::string& value) {
    caption_ = value;
    action_->setText(ToQString(value));
    action_->setSeparator(IsLine());
}

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    action_->setCheckable(value);
    action_->setChecked(value);
}

void TMenuItem::SetEnabled(bool value) {
    enabled_ = value;
    action_->setEnabled(value);
}

void TMenuItem::SetVisible(bool value) {
    visible_ = value;
    action_->setVisible(value);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item == nullptr || item == this) {
        return;
    }
    // Walks up from this item so that, with A holding B, B.Insert(A) is refused instead of making
    // a loop.
    for (TMenuItem* p = parent_; p != nullptr; p = p->parent_) {
        if (p == item) {
            return; // an item cannot hold its own ancestor
        }
    }
    if (item->parent_ != nullptr) {
        item->parent_->Remove(item);
    }
    // Out-of-range indexes go to the nearest end: -3 inserts first and 99 appends.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Rebuild();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) {
        return;
    }
    items_.erase(it);
    item->parent_ = nullptr;
    Rebuild();
}

void TMenuItem::Delete(int index) {
    Remove(Items(index));
}

void TMenuItem::Clear() {
    // Each pass shrinks items_: freeing an owned item runs its destructor, which removes it from
    // this list.
    while (!items_.empty()) {
        TMenuItem* item = items_.back();
        if (item->Owner() != nullptr) {
            item->Free(); // its destructor unlinks it
        } else {
            Remove(item);
        }
    }
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->parent_ != nullptr) {
        item = item->parent_;
    }
    // Null when the root that is reached is not a TMenu's item.
    return item->menu_;
}

QMenu* TMenuItem::SubMenu() {
    if (!subMenu_) {
        subMenu_ = std::make_unique<QMenu>();
    }
    return subMenu_.get();
}

void TMenuItem::Rebuild() {
    QMenu* menu = SubMenu();
    menu->clear();
    for (TMenuItem* item : items_) {
        menu->addAction(item->action_.get());
    }
    // The action opens a submenu only while there are sub-items, so an emptied item becomes a
    // plain command again.
    action_->setMenu(items_.empty() ? nullptr : menu);
    Changed();
}

void TMenuItem::Changed() {
    if (menu_ != nullptr) {
        menu_->MenuChanged();
    }
}

void TMenuItem::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

// ---------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
    // Ties the root to this menu; this is the one link that Changed follows.
    items_->menu_ = this;
}

TMenu::~TMenu() {
    items_.reset();
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
    if (form_ != nullptr) {
        form_->SetMenu(nullptr);
    }
}

void TMainMenu::AttachForm(TForm* form, QMenuBar* bar) {
    form_ = form;
    bar_ = bar;
    MenuChanged();
}

void TMainMenu::DetachForm(TForm* form) {
    if (form_ == form) {
        if (bar_ != nullptr) {
            bar_->clear();
        }
        form_ = nullptr;
        bar_ = nullptr;
    }
}

void TMainMenu::MenuChanged() {
    if (bar_ == nullptr) {
        return;
    }
    // The bar is refilled from the top-level actions on every change, and the form is then told so
    // it can lay out again.
    bar_->clear();
    for (int i = 0; i < Items()->Count(); ++i) {
        bar_->addAction(Items()->Items(i)->Action());
    }
    if (form_ != nullptr) {
        form_->MenuLayoutChanged();
    }
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() {
    // Controls that still name this menu forget it.
    while (!users_.empty()) {
        users_.back()->SetPopupMenu(nullptr);
    }
}

void TPopupMenu::AddUser(TControl* control) {
    if (std::find(users_.begin(), users_.end(), control) == users_.end()) {
        users_.push_back(control);
    }
}

void TPopupMenu::RemoveUser(TControl* control) {
    users_.erase(std::remove(users_.begin(), users_.end(), control), users_.end());
    if (popupComponent_ == control) {
        popupComponent_ = nullptr;
    }
}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) {
        // OnPopup may free the menu, and with it this QMenu; the guard notices and stops before
        // touching it.
        QPointer<QMenu> alive(Items()->SubMenu());
        OnPopup(this);
        if (!alive) {
            return;
        }
    }
    bool any = false;
    for (int i = 0; i < Items()->Count(); ++i) {
        any = any || Items()->Items(i)->Visible();
    }
    // A menu with no visible top-level item is not shown at all.
    if (any) {
        Items()->SubMenu()->popup(QPoint(x, y));
    }
}

bool TPopupMenu::IsShown() const {
    // Asks the root's QMenu, creating it if it was never built.
    return Items()->SubMenu()->isVisible();
}

} // namespace qv
