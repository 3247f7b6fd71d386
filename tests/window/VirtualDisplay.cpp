/*
 * Starts Xvfb with the write end of a pipe and waits on the read end for its display number, which
 * becomes the name; failure leaves a problem text instead.
 */
#include "VirtualDisplay.h"

#include "Processes.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>

namespace {

constexpr int StartTimeoutMs = 15000;

// Reads the display number that Xvfb writes once it accepts clients.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        // The timeout starts anew for each byte.
        if (poll(&wait, 1, StartTimeoutMs) <= 0) return {};
        char c = 0;
        if (read(fd, &c, 1) != 1) return {};
        // Only a newline completes the number, so "12" cut short is dropped.
        if (c == '\n') return number;
        if (!std::isdigit(static_cast<unsigned char>(c))) return {};
        number += c;
    }
}

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int channel[2];
    if (pipe(channel) != 0) {
        problem_ = "no pipe for Xvfb";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = Spawn(
        {"Xvfb", "-displayfd", std::to_string(channel[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
        "", channel[1]);
    // While this copy stayed open, an Xvfb that died would not show as end of file.
    close(channel[1]);
    const std::string number = ReadDisplayNumber(channel[0]);
    close(channel[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not start";
        Stop(pid_);
        // Otherwise the destructor would pass the same pid to Stop again.
        pid_ = -1;
        return;
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    Stop(pid_);
}
