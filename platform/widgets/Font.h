// TFont: the font a window draws its text in, as its description stores it.
#pragma once

#include "platform/graphics/foundation/Colors.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

inline constexpr int DEFAULT_CHARSET = 1;

class TFont {
public:
    int Charset() const { return charset_; }
    TColor Color() const { return color_; }
    // Negative: the character height in pixels; positive: the cell height.
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    // A combination of TFontStyle bits.
    int Style() const { return style_; }

    void SetCharset(int charset)
    {
        charset_ = charset;
        Changed();
    }
    void SetColor(TColor color)
    {
        color_ = color;
        Changed();
    }
    void SetHeight(int height)
    {
        height_ = height;
        Changed();
    }
    void SetName(std::string name)
    {
        name_ = std::move(name);
        Changed();
    }
    void SetStyle(int style)
    {
        style_ = style;
        Changed();
    }

    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange) OnChange();
    }

    int charset_ = DEFAULT_CHARSET;
    TColor color_ = clWindowText;
    int height_ = -11;
    std::string name_ = "MS Sans Serif";
    int style_ = 0;
};

// Names a form description may use for the character set and style members.
std::optional<int> CharsetFromName(std::string_view name);
std::optional<TFontStyle> FontStyleFromName(std::string_view name);
