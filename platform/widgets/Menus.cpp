/*
 * Keeps a tree of menu items in step with Qt's menus. An item has a QAction from the start and
 * gains a QMenu with its first child. Choosing the action runs Activate, which logs the start and
 * calls Click under the guard. Parent and child links are plain pointers without ownership, so the
 * destructor unties both sides.
 */
#include "Menus.h"

#include "Application.h"
#include "FormReader.h"
#include "TimingLog.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner)
    , action_(std::make_unique<QAction>())
{
    QObject::connect(action_.get(), &QAction::triggered, [this] { Activate(); });
}

TMenuItem::~TMenuItem()
{
    // Children are not deleted here; clearing parent_ keeps their own destructors from calling
    // Remove on an item that is gone.
    for (TMenuItem* item : items_) item->parent_ = nullptr;
    if (parent_) parent_->Remove(this);
    // Members go in reverse order of declaration, which would end submenu_ first; the reset ends
    // the action while its menu still exists.
    action_.reset();
}

void TMenuItem::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    action_->setSeparator(IsLine());
    // Some styles print a separator's text; a line has none.
    action_->setText(IsLine() ? QString() : QString::fromStdString(caption_));
}

void TMenuItem::Add(TMenuItem* item)
{
    // An item has one parent at a time, so adding it elsewhere moves it, and adding it again here
    // puts it last.
    if (item->parent_) item->parent_->Remove(item);
    if (!submenu_) {
        submenu_ = std::make_unique<QMenu>();
        action_->setMenu(submenu_.get());
    }
    item->parent_ = this;
    items_.push_back(item);
    submenu_->addAction(item->action_.get());
}

void TMenuItem::Remove(TMenuItem* item)
{
    std::erase(items_, item);
    if (submenu_) submenu_->removeAction(item->action_.get());
    item->parent_ = nullptr;
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

void TMenuItem::Activate()
{
    timing::Log("command-start");
    RunGuarded(this, [this] { Click(); });
}

QAction* TMenuItem::Action() const
{
    return action_.get();
}

bool TMenuItem::ReadProperty(const FormProperty& property, FormReader& reader)
{
    if (property.name == "Caption")
        SetCaption(reader.String(property));
    else if (property.name == "OnClick")
        OnClick = reader.Handler(property);
    else
        return TComponent::ReadProperty(property, reader);
    return true;
}

bool TMenuItem::InsertChild(TComponent* child)
{
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (item) Add(item);
    return item != nullptr;
}

TMainMenu::TMainMenu(TComponent* owner)
    : TComponent(owner)
    , items_(std::make_unique<TMenuItem>(nullptr))
{
}

TMainMenu::~TMainMenu() = default;

bool TMainMenu::InsertChild(TComponent* child)
{
    return items_->InsertChild(child);
}
