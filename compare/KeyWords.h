// The words of the keys, in the window's language: the window's keys below
// its picture area and the keys of the pictures it saves and halftone-cli
// writes say the same.
#pragma once

namespace key_words {

// The tone map.
inline constexpr const char* ToneTitle = "局部色調差（TBitmap − Matrix）：藍＝TBitmap 較暗，紅＝TBitmap 較亮";
inline constexpr const char* ToneSmoothing = "兩個半色調各以 σ = 4 px 的高斯平滑（截於 12 px）後相減";
inline constexpr const char* ToneDarker = "TBitmap 較暗";
inline constexpr const char* ToneSame = "相同";
inline constexpr const char* ToneLighter = "TBitmap 較亮";

// The wrap picture.
inline constexpr const char* WrapTitle = "TBitmap 分送誤差時紅色位元組越界之處，標在收到那一份誤差的點上：";
// What follows a mark's colour, glyph and word (Marks.h) on the key.
inline constexpr const char* WrapBorrowed = "：紅色位元組低於 0，暗點變亮";
inline constexpr const char* WrapCarried = "：超過 255，亮點變暗";
inline constexpr const char* WrapNegative = "，存成黑";
inline constexpr const char* WrapFaded = "淺灰＝TBitmap 結果的黑點";
// After an entry: how common the mark is ("（0.8 % 的點）").
inline constexpr const char* ShareOpen = "（";
inline constexpr const char* ShareClose = " 的點）";
// After a borrow or a carry, which a pixel may also have with the other (the
// mark of both): the share of the pixels with this one only, unlike the
// status bar's, which counts every pixel that borrowed or carried.
inline constexpr const char* ShareOnlyClose = " 的點只有這一種）";
inline constexpr const char* WrapReduced =
    "縮小顯示：畫面上一點只要其下任一點有標記就標出（其下有借位也有進位即為兩者），標記看來比實際多；實際多寡見括號。";

// The per-pixel difference.
inline constexpr const char* DifferenceTitle = "逐點差異：兩個半色調在同一點的決定";
inline constexpr const char* DifferenceLighter = "：只有 TBitmap 白";
inline constexpr const char* DifferenceDarker = "：只有 Matrix 白";
inline constexpr const char* DifferenceBothWhite = "白＝兩者皆白";
inline constexpr const char* DifferenceBothBlack = "黑＝兩者皆黑";
inline constexpr const char* DifferenceReduced = "縮小顯示：畫面上一點是其下各點顏色的平均，紅藍交錯之處混成中間色。";

} // namespace key_words
