// The zoom ladder of the window's views, in device pixels per picture pixel
// so that every step above natural size draws each picture pixel as a whole
// square of device pixels, whatever the screen's device pixel ratio.
#pragma once

// Natural size: one picture pixel per logical pixel, as the specified view
// draws it (at a device pixel ratio of 2, a 2 x 2 square).
double NaturalZoom(double devicePixelRatio);

// The next step in or out from zoom. Above natural size the steps are whole
// numbers of device pixels (2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64); below it
// they are natural size / 2, / 3, / 4, / 6, / 8, / 12, / 16, / 24, / 32. At
// either end the zoom stays.
double ZoomIn(double zoom, double devicePixelRatio);
double ZoomOut(double zoom, double devicePixelRatio);

// The largest zoom at which a picture of pictureWidth x pictureHeight fits
// into room (device pixels): a whole-number step when it fits at natural
// size or more, else the exact reduction, drawn area-averaged.
double FitZoom(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight, double devicePixelRatio);

// The zoom as the status bar says it: percent of natural size, rounded.
int ZoomPercent(double zoom, double devicePixelRatio);

inline constexpr double LargestZoom = 64;
