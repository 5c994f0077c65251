#pragma once
// Menus: a tree of menu items under a main menu (the menu bar of a form) or a popup menu.
// Items are components like any other (their owner frees them); the tree only links them.
// An item whose caption is "-" is a separator.

#include "platform/Component.h"
#include "platform/ControlTypes.h"

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace qv {

class TMenu;
class TControl;
class TForm;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    bool IsLine() const { return caption_ == "-"; }
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value) { hint_ = value; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    int IndexOf(const TMenuItem* item) const;
    int MenuIndex() const { return parent_ != nullptr ? parent_->IndexOf(this) : -1; }
    // Links an item into this one (taking it out of its old place first).
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    // Unlinks the item at index without freeing it.
    void Delete(int index);
    // Frees the sub-items (those without owner are only unlinked).
    void Clear();
    // The menu whose tree holds this item, if any.
    TMenu* GetParentMenu() const;

    // Fires OnClick, as choosing the item does.
    virtual void Click();
    TNotifyEvent OnClick;

    QAction* Action() const { return action_.get(); }
    // The submenu holding the sub-items' actions.
    QMenu* SubMenu();

private:
    friend class TMenu;
    void Rebuild();
    void Changed();

    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    std::string hint_;
    int imageIndex_ = -1;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
    std::vector<TMenuItem*> items_;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> subMenu_;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    // The invisible root item whose sub-items are the menu's items.
    TMenuItem* Items() const { return items_.get(); }

protected:
    friend class TMenuItem;
    virtual void MenuChanged() {}

private:
    std::unique_ptr<TMenuItem> items_;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    // Called by the form that shows this menu.
    void AttachForm(TForm* form, QMenuBar* bar);
    void DetachForm(TForm* form);
    TForm* Form() const { return form_; }

protected:
    void MenuChanged() override;

private:
    TForm* form_ = nullptr;
    QMenuBar* bar_ = nullptr;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Shows the menu at a screen position, after OnPopup. Does not wait for a choice; the
    // chosen item's OnClick runs later, from the message loop.
    virtual void Popup(int x, int y);
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool value) { autoPopup_ = value; }
    // The control whose right click opened the menu.
    TControl* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TControl* control) { popupComponent_ = control; }
    // Whether the menu is on screen.
    bool IsShown() const;

    TNotifyEvent OnPopup;

    // Controls that name this menu as theirs; they forget it when it is freed.
    void AddUser(TControl* control);
    void RemoveUser(TControl* control);

private:
    bool autoPopup_ = true;
    TControl* popupComponent_ = nullptr;
    std::vector<TControl*> users_;
};

} // namespace qv
