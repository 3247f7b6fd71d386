/*
 * Puts failures into words on standard error and turns them into exit codes, so that a command's
 * body can throw instead of reporting for itself.
 */
#include "CliSupport.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Messages.h"
#include "platform/graphics/TextRules.h"

#include <iostream>
#include <new>

int RunReportingFailures(const std::function<int()>& body)
{
    try {
        // The body's own exit code passes through unchanged, whatever it is.
        return body();
    } catch (const Exception& failure) {
        std::cerr << ErrorBoxText(failure.Message()) << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << ErrorBoxText(SOutOfMemory) << '\n';
    }
    // Both handlers above end here. An exception of another type is not caught and goes on to the
    // caller.
    return ExitFailure;
}

int UsageError(const std::string& problem)
{
    std::cerr << "halftone-cli: " << problem << "\nTry 'halftone-cli --help' for more information.\n";
    return ExitUsage;
}

const char* const ConvertHelp =
    "  convert IN OUT   IN as loaded, converted to 24 bits per pixel: palette\n"
    "                   indices looked up, bit fields scaled to 0-255, a fourth\n"
    "                   byte dropped; run-length-encoded files as decoded, with\n"
    "                   skipped pixels black. 24-bit files are copied exactly.\n"
    "                   An icon or metafile holds no bitmap and fails.\n";

void LoadInput(TPicture& picture, const std::string& path)
{
    // An exception from here skips the check below and goes to the caller, so the warning is only
    // for pictures that did load.
    picture.LoadFromFile(path);
    // A picture whose pixel data was cut short still loads; say so.
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic()); bitmap && bitmap->MissingRows() > 0)
        std::cerr << "halftone-cli: " << path << ": warning: pixel data cut short, " << bitmap->MissingRows() << " of "
                  << bitmap->Height() << " rows missing\n";
}
