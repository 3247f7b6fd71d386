/*
 * Runs either halftone or both on one input file and writes the result to another. Each command
 * answers --help first, then checks its operands, and only then loads, computes and writes inside
 * RunReportingFailures. The two single halftones share one path and differ only in the function
 * passed to it; the comparison runs both on the same source and prints its counts as well.
 */
#include "Commands.h"

#include "CliSupport.h"
#include "HalftoneCommandsHelp.h"
#include "compare/DifferenceMap.h"
#include "formats/PictureWriter.h"

#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColourHalftone.h"
#include "platform/graphics/Notices.h"

#include <iostream>

namespace {

// Routes the halftone commands' notice ("no picture") to standard error for
// as long as one command runs.
class NoticesToStandardError {
public:
    NoticesToStandardError()
        : previous_(SetNoticeHandler([](const std::string& text) { std::cerr << text << '\n'; }))
    {
    }
    ~NoticesToStandardError() { SetNoticeHandler(std::move(previous_)); }
    // A copy would put the previous handler back a second time, perhaps while another was meant to
    // be in force.
    NoticesToStandardError(const NoticesToStandardError&) = delete;
    NoticesToStandardError& operator=(const NoticesToStandardError&) = delete;

private:
    NoticeHandler previous_;
};

bool AsksForHelp(const Arguments& arguments)
{
    return arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h");
}

// Checks IN OUT; prints what is wrong and gives false otherwise.
bool ValidInOut(const char* command, const Arguments& arguments)
{
    if (arguments.size() != 2) {
        std::cerr << "usage: halftone-cli " << command << " IN OUT\n";
        return false;
    }
    if (!OutputFormatOfPath(arguments[1])) {
        std::cerr << "halftone-cli " << command << ": OUT must end in .bmp, .png, .ppm, .pgm or .pbm: " << arguments[1]
                  << '\n';
        return false;
    }
    return true;
}

using HalftoneCommand = bool (*)(TPicture& source, TPicture& result);

int RunOneHalftone(const char* name, HalftoneCommand halftone, const Arguments& arguments)
{
    if (AsksForHelp(arguments)) {
        std::cout << HalftoneCommandsHelp;
        return ExitDone;
    }
    if (!ValidInOut(name, arguments)) return ExitUsage;
    return RunReportingFailures([&] {
        // Made inside the lambda, so the earlier handler returns however the lambda is left, by a
        // return or an exception.
        NoticesToStandardError notices;
        TPicture source;
        TPicture result;
        LoadInput(source, arguments[0]);
        // Leaves before the output file is touched, so a source without a bitmap writes nothing.
        if (!halftone(source, result)) return ExitFailure;
        // The format can be dereferenced because ValidInOut has accepted this same path.
        WritePictureFile(*result.Bitmap(), arguments[1], *OutputFormatOfPath(arguments[1]), PictureKind::BlackAndWhite);
        return ExitDone;
    });
}

} // namespace

int RunMatrix(const Arguments& arguments)
{
    return RunOneHalftone("matrix", MatrixHalftone, arguments);
}

int RunPixel(const Arguments& arguments)
{
    return RunOneHalftone("pixel", PixelColourHalftone, arguments);
}

int RunCompare(const Arguments& arguments)
{
    if (AsksForHelp(arguments)) {
        std::cout << HalftoneCommandsHelp;
        return ExitDone;
    }
    if (!ValidInOut("compare", arguments)) return ExitUsage;
    return RunReportingFailures([&] {
        NoticesToStandardError notices;
        TPicture source;
        TPicture matrixResult;
        TPicture pixelColourResult;
        LoadInput(source, arguments[0]);
        if (!MatrixHalftone(source, matrixResult)) return ExitFailure;
        PixelColourHalftone(source, pixelColourResult);
        TBitmap picture;
        const HalftoneComparison comparison =
            CompareHalftones(*matrixResult.Bitmap(), *pixelColourResult.Bitmap(), picture);
        // Written as colour, since red and blue mark where the halftones part. The counts follow
        // the writing, so a failure that throws there prints none.
        WritePictureFile(picture, arguments[1], *OutputFormatOfPath(arguments[1]), PictureKind::Colour);
        std::cout << "matrix white: " << comparison.matrixWhite << '\n'
                  << "pixel white: " << comparison.pixelWhite << '\n'
                  << "differing: " << comparison.differing << '\n';
        return ExitDone;
    });
}
