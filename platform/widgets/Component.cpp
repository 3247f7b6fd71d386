/*
 * Keeps the ownership tree: a component enters its owner's list when constructed and leaves it
 * when destroyed, so either may go first.
 */
#include "Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner)
    : owner_(owner)
{
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* newest = components_.back();
        // With owner_ cleared, the destructor does not search this list again. The loop rereads
        // the list because a destructor may remove other entries.
        newest->owner_ = nullptr;
        components_.pop_back();
        delete newest;
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    const auto found =
        std::find_if(components_.begin(), components_.end(), [&](const TComponent* c) { return c->Name() == name; });
    return found == components_.end() ? nullptr : *found;
}

bool TComponent::ReadProperty(const FormProperty&, FormReader&)
{
    return false;
}

bool TComponent::InsertChild(TComponent*)
{
    return false;
}
