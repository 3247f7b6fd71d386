// The key of the per-pixel difference as the page draws it below that
// picture: the window's key (compare/MarkKeys.h, its words from
// compare/KeyWords.h), each swatch's shape worked out as the window paints
// it, at the page's line height.
#pragma once

#include <string>

// {"title":…,"reduced":…,"ink":"rgb(40,40,40)","swatch":17,"entries":[
//  {"color":"rgb(204,51,0)","shape_ink":"rgb(255,255,255)","words":"紅 ▲ …",
//   "shape":"0010…"},…]}: the title, the note shown while the picture is
// reduced, the ink of the words and the swatches' frames, the swatches' side
// in CSS pixels, and each entry's fill, the ink of its shape, its words and
// which pixels of the swatch the shape covers (row by row from the top, '1'
// for covered).
std::string DifferenceKeyJson(int lineHeight);
