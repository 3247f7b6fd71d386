// The texts of the status bar, made from plain facts so that each can be
// checked on its own.
#pragma once

#include "workbench/base/Views.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The specified commands' captions, which name the two halftones everywhere.
inline constexpr const char* MatrixCaption = "半色調 Matrix in_out(處理正確)";
inline constexpr const char* PixelColorCaption = "半色調 TBitmap(處理錯誤)";

struct LoadedFacts {
    std::string name;
    int width = 0, height = 0, bitsPerPixel = 0;
    int missingRows = 0; // the file's pixel data was cut short
};

struct ResultFacts {
    std::string name; // the file it was made from
    double whiteShare = 0;
    double meanGrey = 0;  // of that file's picture, / 255
    bool current = false; // made from the picture loaded now
};

struct StatusFacts {
    std::optional<LoadedFacts> loaded;
    std::optional<ResultFacts> matrix, pixelColor;
    std::optional<std::int64_t> differing; // both results of the current load
    std::int64_t pixels = 0;
    double meanGrey = 0; // of the loaded picture
    // The file whose original and comparisons are on screen, and whether a
    // later load has come since they were shown (views keep their pictures
    // until shown again).
    std::string shownFile;
    bool shownFromEarlierLoad = false;
    // Of the current load's two results, once worked out: the tone errors'
    // short text, which leads the figures of the comparisons.
    std::optional<QString> toneErrors;
    // The wrap counts of the current load's picture, once observed.
    std::optional<QString> wraps;
    // Where 到最大差異處 went, or why it went nowhere: leads the figures.
    std::optional<QString> spot;
    // What Save or Copy did, or why it could not: leads them all.
    std::optional<QString> done;
};

// A status text in parts, the most important first: where the bar is too
// narrow, the last parts give way first (see FitParts). A part after the
// first carries the separator before it.
struct StatusLine {
    QStringList parts;
    QString Text() const { return parts.join(QString()); }
};

struct StatusTexts {
    StatusLine file, view, figures;
};

// shown is the view whose texts stand (see ViewStoodFor).
StatusTexts MakeStatusTexts(const StatusFacts& facts, View shown);

struct PointerFacts {
    int x = 0, y = 0;
    // The picture under the pointer is a result of this file, loaded before
    // the current one.
    std::optional<std::string> earlierFile;
    std::optional<std::array<int, 3>> color; // red, green, blue of the loaded picture
    std::optional<int> grey;
    std::optional<bool> matrixWhite, pixelColorWhite;
};

// The place and both decisions first, then the source's colour and grey.
StatusLine PointerText(const PointerFacts& facts);
// The longest text of the place and the decisions, which the bar keeps room for.
QString WidestPointerDecisions();

// What an empty pane says.
QString MissingResultText(bool isMatrix);
QString MissingOriginalText();
QString MissingBothText();

// What Save wrote: "已存成 chart-matrix.bmp（BMP，1 位元，640 × 480）";
// formatWords names the format and its depth.
QString SavedText(const std::string& fileName, const QString& formatWords, int width, int height);
// Why Save and Copy have nothing to take: "沒有可存或複製的畫面：" and why.
QString NothingToTakeText(const QString& why);

// A percentage with one decimal: 0.4932 gives "49.3%".
QString Percent(double share);
