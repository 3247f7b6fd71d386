/*
 * Finds out whether a display can be reached by reading the environment and, for a local X
 * display, trying to connect to its socket. Cases that cannot be tested count as reachable, so a
 * reason is returned only when no display is named or a local one refuses.
 */
#include "Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Window systems that need no display server.
bool DisplayNotNeeded(std::string_view platform)
{
    // Prefixes are compared because Qt allows options after the platform's name, as in
    // "vnc:size=800x600".
    for (std::string_view name : {"offscreen", "minimal", "vnc", "linuxfb", "eglfs", "vkkhrdisplay"}) {
        if (platform.starts_with(name)) return true;
    }
    return false;
}

// The number N of a local display ":N" or ":N.S" (also "unix:N"); nothing for
// a display on another host.
std::optional<std::string> LocalDisplayNumber(std::string_view display)
{
    // Four characters are removed, not five, to keep the colon: "unix:0.1" becomes ":0.1" and
    // yields "0". "host:0" does not start with a colon and yields nothing.
    if (display.starts_with("unix:")) display.remove_prefix(4);
    if (!display.starts_with(':')) return std::nullopt;
    display.remove_prefix(1);
    const std::size_t digits = display.find_first_not_of("0123456789");
    std::string number(display.substr(0, digits));
    if (number.empty()) return std::nullopt;
    return number;
}

bool ConnectsToUnixSocket(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // Leaves at least one zero byte after the path, as the address was zeroed.
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // An abstract name starts with a zero byte and includes every byte the length covers, so the
    // length must stop at the name's end. For "/tmp/.X11-unix/X0", 17 characters, that is 1 + 17
    // bytes after the family field.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

} // namespace

std::string MissingDisplayReason()
{
    if (DisplayNotNeeded(Environment("QT_QPA_PLATFORM"))) return {};
    if (!Environment("WAYLAND_DISPLAY").empty()) return {};
    const std::string_view display = Environment("DISPLAY");
    if (display.empty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    const auto number = LocalDisplayNumber(display);
    if (!number) return {};
    const std::string socket = "/tmp/.X11-unix/X" + *number;
    // An X server may listen on the abstract name, the file or both, so one answer is enough.
    if (ConnectsToUnixSocket(socket, true) || ConnectsToUnixSocket(socket, false)) return {};
    return "the X display " + std::string(display) + " does not answer";
}

std::string NoDisplayMessage(std::string_view program, std::string_view reason)
{
    std::string message(program);
    message += ": cannot open a window: ";
    message += reason;
    message += ".\nRun it on a desktop, or under a virtual X server, for example:\n  xvfb-run -a ";
    message += program;
    message += '\n';
    return message;
}
