/*
 * Keeps a control's placement, visibility and parent as its own values and copies them to the Qt
 * view whenever one changes. The setters therefore work before a view is attached, and ApplyToView
 * also tells the parent form.
 */
#include "Control.h"

#include "Form.h"
#include "FormReader.h"

#include <QWidget>

#include <utility>

namespace {

// The largest position or size a description may give a control.
constexpr int MaximumExtent = 65535;

} // namespace

TControl::TControl(TComponent* owner)
    : TComponent(owner)
{
}

TControl::~TControl()
{
    // The view goes first, so the form is told when it is already gone.
    delete view_;
    if (parent_) parent_->ControlsChanged();
}

void TControl::AttachView(QWidget* view)
{
    view_ = view;
    view_->hide();
    ApplyToView();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    ApplyToView();
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    ApplyToView();
}

void TControl::SetParent(TForm* parent)
{
    if (parent_ == parent) return;
    TForm* previous = std::exchange(parent_, parent);
    // Qt hides a widget when its parent changes, so ApplyToView has to follow to show it again.
    if (view_) view_->setParent(parent_ ? parent_->ClientSurface() : nullptr);
    ApplyToView();
    if (previous) previous->ControlsChanged();
}

void TControl::ApplyToView()
{
    if (view_) {
        view_->setGeometry(left_, top_, width_, height_);
        // A view without a parent would open a window of its own.
        view_->setVisible(visible_ && parent_);
    }
    if (parent_) parent_->ControlsChanged();
}

bool TControl::ReadProperty(const FormProperty& property, FormReader& reader)
{
    // The bounds start as the present ones, so whatever Placement leaves untouched goes back
    // unchanged.
    if (PlacementBounds bounds{left_, top_, width_, height_}; reader.Placement(property, MaximumExtent, bounds))
        SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    else if (property.name == "Visible")
        SetVisible(reader.Boolean(property));
    else
        return TComponent::ReadProperty(property, reader);
    return true;
}
