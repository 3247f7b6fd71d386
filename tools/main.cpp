// halftone-cli: the command-line companion of the halftone window program.
#include "CliSupport.h"
#include "Commands.h"
#include "HalftoneCommandsHelp.h"

#include "platform/graphics/Notices.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* Usage = "usage: halftone-cli COMMAND IN OUT   (COMMAND: convert, matrix, pixel, compare)";

void PrintHelp()
{
    std::cout << "halftone-cli: the command-line companion of halftone. It loads IN as the\n"
                 "window's load command would (.bmp, .ico, .wmf, .emf by extension) and\n"
                 "writes OUT.\n"
                 "\n"
              << Usage << "\n       halftone-cli --help\n"
                 "\n"
                 "Commands:\n"
              << ConvertHelp << HalftoneCommandsHelp
              << "\n"
                 "Output files, by OUT's extension (letter case ignored):\n"
                 "  .bmp  uncompressed, 24 bits per pixel\n"
                 "  .ppm  binary, the exact red, green and blue bytes\n"
                 "  .pgm  binary grey: a pixel whose three bytes are equal keeps that value\n"
                 "        (so halftones stay exactly 0 and 255); a colour pixel gets the\n"
                 "        halftone commands' grey value, 0.299 R + 0.587 G + 0.114 B truncated\n"
                 "  .pbm  binary black and white: black where the .pgm value is below 128\n"
                 "\n"
                 "Exit status: 0 done; 1 failure, its message on standard error as the\n"
                 "window's error box would show it; 2 usage error.\n";
}

} // namespace

int main(int argc, char** argv)
{
    SetNoticeHandler([](const std::string& text) { std::cerr << text << '\n'; });
    if (argc < 2) return UsageError("missing command\n" + std::string(Usage));
    const std::string command = argv[1];
    const Arguments rest(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        PrintHelp();
        return ExitDone;
    }
    if (command == "convert") return RunConvert(rest);
    if (command == "matrix") return RunMatrix(rest);
    if (command == "pixel") return RunPixel(rest);
    if (command == "compare") return RunCompare(rest);
    return UsageError("unknown command '" + command + "'\n" + Usage);
}
