// The --help text of halftone-cli's halftone commands.
#pragma once

// Gives matrix, pixel and compare one shared help text, whichever of them is asked. The compiler
// joins the pieces with nothing between them, so each must carry its own line break. The operands,
// exit code and colours described here are carried out by the command code, and a change there has
// to be repeated in this text.
inline constexpr const char* HalftoneCommandsHelp =
    "  matrix  IN OUT   the matrix halftone (\"半色調 Matrix in_out(處理正確)\"):\n"
    "                   grey values and diffused error kept in integer matrices\n"
    "  pixel   IN OUT   the pixel-colour halftone (\"半色調 TBitmap(處理錯誤)\"):\n"
    "                   the error carried in the packed pixel colours, so that a\n"
    "                   red byte overrunning 255 or 0 carries into or borrows from\n"
    "                   green and the pattern departs near dark/light edges\n"
    "  compare IN OUT   runs both on IN and writes a picture of where they part:\n"
    "                   black or white where both agree, red where only the\n"
    "                   pixel-colour halftone is white, blue where only the matrix\n"
    "                   halftone is white. Prints both white counts and the number\n"
    "                   of differing pixels on standard output.\n"
    "                   Write it as .bmp or .ppm to keep its colours.\n"
    "  Without a bitmap in IN (an empty .bmp) matrix, pixel and compare print\n"
    "  the notice on standard error and exit 1, writing nothing.\n";
