/*
 * A drawing call appends one JSON array to commands_: Begin writes the separating comma and the
 * kind, the Add overloads write each argument with a comma before it, and the calling method
 * closes the bracket. The order of the Add calls is therefore the format the player reads.
 * commands_ stays an unclosed list throughout; Json closes a copy, so recording can go on
 * afterwards.
 */
#include "RecordingCanvas.h"

#include "StepFactsJson.h"

#include <cmath>
#include <cstdio>
#include <utility>

RecordingCanvas::RecordingCanvas(Measure measure)
    : measure_(std::move(measure))
{
}

void RecordingCanvas::Begin(const char* kind)
{
    // The list starts as "[", so a size above 1 means a command already stands there and needs a
    // comma after it.
    if (commands_.size() > 1) commands_ += ',';
    commands_ += "[\"";
    commands_ += kind;
    commands_ += '"';
}

// Two decimals are a hundredth of a unit, finer than any screen shows; the
// trailing zeros go, which keeps the list small. Written by hand: a drawing
// has thousands of them, and printf's rounding is no faster and no better.
void RecordingCanvas::Add(double length)
{
    // -3.456 becomes -346 and is written ",-3.46"; 0.5 becomes 50 and gives ",0.5"; 0.05 keeps its
    // inner zero as ",0.05". The sign is taken after rounding, so -0.001 gives ",0" and not "-0".
    const long long hundredths = std::llround(length * 100);
    unsigned long long magnitude = hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths)
                                                  : static_cast<unsigned long long>(hundredths);
    commands_ += hundredths < 0 ? ",-" : ",";
    commands_ += std::to_string(magnitude / 100);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    if (fraction == 0) return;
    commands_ += '.';
    commands_ += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) commands_ += static_cast<char>('0' + fraction % 10);
}

void RecordingCanvas::Add(Rgb color)
{
    // Ten characters and the terminator fit while each channel is at most 255.
    char text[12];
    std::snprintf(text, sizeof text, ",\"#%02x%02x%02x\"", color.red, color.green, color.blue);
    commands_ += text;
}

void RecordingCanvas::Add(std::string_view text)
{
    commands_ += ',';
    commands_ += JsonText(std::string(text));
}

void RecordingCanvas::AddPoints(std::span<const PlotPoint> points)
{
    for (const PlotPoint& p : points) {
        Add(p.x);
        Add(p.y);
    }
}

void RecordingCanvas::Fill(double left, double top, double width, double height, Rgb color)
{
    Begin("F");
    Add(left);
    Add(top);
    Add(width);
    Add(height);
    Add(color);
    commands_ += ']';
}

void RecordingCanvas::Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style)
{
    // Without points nothing is recorded, not even a separator; a single point still makes a
    // command.
    if (points.empty()) return;
    Begin("L");
    Add(color);
    Add(width);
    commands_ += style == LineStyle::Dashed ? ",1" : ",0";
    AddPoints(points);
    commands_ += ']';
}

void RecordingCanvas::Polygon(std::span<const PlotPoint> points, Rgb color)
{
    if (points.size() < 3) return;
    Begin("P");
    Add(color);
    AddPoints(points);
    commands_ += ']';
}

void RecordingCanvas::WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor)
{
    if (utf8.empty()) return;
    Begin("T");
    Add(at.x);
    Add(at.y);
    Add(utf8);
    Add(color);
    Add(pixels);
    commands_ += anchor == TextAnchor::Left ? ",0]" : anchor == TextAnchor::Centre ? ",1]" : ",2]";
}

void RecordingCanvas::Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor)
{
    WriteSized(at, words.text, color, WrittenPixels(size), anchor);
}

double RecordingCanvas::TextWidth(std::string_view utf8, double pixels)
{
    // An empty text is answered here without calling measure_.
    return utf8.empty() ? 0 : measure_(utf8, pixels);
}

void RecordingCanvas::Picture(double left, double top, const GreyPicture& picture)
{
    Begin("I");
    Add(left);
    Add(top);
    commands_ += ',' + std::to_string(picture.width) + ',' + std::to_string(picture.height) + ",[";
    for (std::size_t i = 0; i < picture.levels.size(); ++i) {
        if (i > 0) commands_ += ',';
        commands_ += std::to_string(picture.levels[i]);
    }
    commands_ += "]]";
}

double WrittenPixels(TextSize size)
{
    switch (size) {
    case TextSize::Small: return 10;
    case TextSize::Normal: return 11;
    case TextSize::Heading: return 13;
    }
    // Reached only by a value outside the enumerators; it gets the normal height.
    return 11;
}
