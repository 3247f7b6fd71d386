// TMainMenu and TMenuItem: a window's menu bar and the items of its tree.
// An "&" in a caption makes the next letter the item's mnemonic; the caption
// "-" makes the item a separator line.
#pragma once

#include "Component.h"

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    std::string_view ClassName() const override { return "TMenuItem"; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool IsLine() const { return caption_ == "-"; }

    // The items below this one, in menu order.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);

    TNotifyEvent OnClick;
    // Runs OnClick, if any, with this item as the sender.
    void Click();
    // What choosing the item does: Click inside the message loop's guard, so
    // that a failure reaches the error box.
    void Activate();

    bool ReadProperty(const FormProperty& property, FormReader& reader) override;
    bool InsertChild(TComponent* child) override;

    // For the layer: the action that stands for the item in menus.
    QAction* Action() const;

private:
    void Remove(TMenuItem* item);

    std::string caption_;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> submenu_;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    std::string_view ClassName() const override { return "TMainMenu"; }

    // The root of the tree; its items are the menu bar's entries.
    TMenuItem* Items() const { return items_.get(); }

    bool InsertChild(TComponent* child) override;

private:
    std::unique_ptr<TMenuItem> items_;
};
