/*
 * Rewrites one picture file as another, the ending of OUT choosing the format; both operands are
 * checked before IN is opened, so a usage error leaves the disk as it was.
 */
#include "Commands.h"

#include "CliSupport.h"
#include "formats/PictureWriter.h"

#include <iostream>

namespace {

constexpr const char* ConvertUsage = "usage: halftone-cli convert IN OUT";

} // namespace

int RunConvert(const Arguments& arguments)
{
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << ConvertHelp;
        return ExitDone;
    }
    if (arguments.size() != 2) return UsageError(ConvertUsage);
    const auto format = OutputFormatOfPath(arguments[1]);
    if (!format) return UsageError("convert: OUT must end in .bmp, .png, .ppm, .pgm or .pbm: " + arguments[1]);
    // The lambda may dereference format because the check above has already returned for an empty
    // one.
    return RunReportingFailures([&] {
        TPicture picture;
        LoadInput(picture, arguments[0]);
        // An icon or metafile holds no bitmap: Bitmap() then gives an empty one.
        WritePictureFile(*picture.Bitmap(), arguments[1], *format, PictureKind::Colour);
        return ExitDone;
    });
}
