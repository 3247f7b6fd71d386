/*
 * Turns the argument list into one action in a single left-to-right pass and supplies the help and
 * version texts. The first argument that settles the outcome returns at once: --help before a bad
 * option gives help, after it a usage error.
 */
#include "CommandLine.h"

#include "workbench/base/WindowKeys.h"

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            // From here on a name such as -a.bmp, or a second "--", is taken as the file.
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (!optionsEnded && argument == "--version") {
            return {CommandLine::Action::Version, {}, {}};
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            // A lone "-" is too short to count as an option and becomes the file name.
            return {CommandLine::Action::UsageError, {}, "unknown option '" + argument + "'"};
        } else if (line.file.empty()) {
            // An empty argument leaves the file empty, so a later name is still accepted.
            line.file = argument;
        } else {
            return {CommandLine::Action::UsageError, {}, "only one FILE can be opened"};
        }
    }
    return line;
}

std::string HelpText()
{
    return "usage: halftone [FILE]\n"
           "\n"
           "Opens the halftone window, which turns a picture into two Floyd-Steinberg\n"
           "halftones (\"半色調 Matrix in_out(處理正確)\" and \"半色調 TBitmap(處理錯誤)\") and\n"
           "compares them.\n"
           "\n"
           "FILE, when given, is loaded as 檔案 -> 載入BMP檔 loads a file, once the window\n"
           "is open: a .bmp (also .ico, .wmf, .emf), or a PNG or JPEG picture. A file that\n"
           "cannot be loaded is reported in the window's error box.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "In the window:\n" +
        WindowKeysHelp();
}

std::string VersionText()
{
    return std::string("halftone ") + HALFTONE_VERSION + "\n";
}
