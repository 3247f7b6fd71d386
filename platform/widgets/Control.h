// TControl: a component that shows itself inside a form's client area at a
// position and size of its own.
#pragma once

#include "Component.h"

class QWidget;
class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);

    // A control shows only while it is visible and has a parent.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    TForm* Parent() const { return parent_; }
    void SetParent(TForm* parent);

    bool ReadProperty(const FormProperty& property, FormReader& reader) override;

    // The control's own view in the window system.
    QWidget* View() const { return view_; }

protected:
    // Gives the control its view, which it then owns; called once by the
    // derived class's constructor.
    void AttachView(QWidget* view);

private:
    void ApplyToView();

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    TForm* parent_ = nullptr;
    QWidget* view_ = nullptr;
};
