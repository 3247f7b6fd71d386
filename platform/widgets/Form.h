// TForm: a top-level window built from its description. Its client area
// scrolls by itself when its controls reach beyond it.
#pragma once

#include "Component.h"
#include "Font.h"
#include "Published.h"
#include "platform/graphics/foundation/Colors.h"

#include <memory>
#include <string>

class QWidget;
class TMainMenu;
class TForm;

// One scroll bar of a form's client area.
class TControlScrollBar {
public:
    enum class Kind { Horizontal, Vertical };
    TControlScrollBar(TForm& form, Kind kind)
        : form_(form)
        , kind_(kind)
    {
    }

    // Where the scrollable extent ends: the far edge of the farthest visible
    // control (0 with none).
    int Range() const;
    bool IsScrollBarVisible() const;
    int Position() const;

private:
    TForm& form_;
    Kind kind_;
};

class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    std::string_view ClassName() const override { return "TForm"; }

    // Builds the form from the description registered under its class name.
    void ReadDescription();
    // The fields and handlers the form's class offers its description.
    virtual const TPublishedTable& Published() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    // The outer bounds, frame, title bar and menu bar included.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont* Font() { return &font_; }

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    bool OldCreateOrder() const { return oldCreateOrder_; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    int TextHeight() const { return textHeight_; }

    bool Visible() const;
    void Show();
    // Asks the form to close: the main form ends the application, any other
    // form hides.
    void Close();

    TControlScrollBar* HorzScrollBar() { return &horzScrollBar_; }
    TControlScrollBar* VertScrollBar() { return &vertScrollBar_; }

    bool ReadProperty(const FormProperty& property, FormReader& reader) override;
    bool InsertChild(TComponent* child) override;

    // For the layer: the widget controls are placed on, the top-level
    // window, and the notice that a control moved, resized, showed or hid.
    QWidget* ClientSurface() const;
    QWidget* Window() const;
    void ControlsChanged();

protected:
    // Whether the form may close now; no objection by default.
    virtual bool CloseQuery() { return true; }

private:
    friend class TControlScrollBar;
    struct Impl;
    void ApplyFont();
    void ApplyColor();
    void ApplyOuterBounds();

    std::unique_ptr<Impl> impl_;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TColor color_ = clBtnFace;
    TFont font_;
    TMainMenu* menu_ = nullptr;
    bool oldCreateOrder_ = false;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    TControlScrollBar horzScrollBar_{*this, TControlScrollBar::Kind::Horizontal};
    TControlScrollBar vertScrollBar_{*this, TControlScrollBar::Kind::Vertical};
};
