// Files written whole or not at all. The bytes go to a temporary file beside
// the target, which is renamed over it only when every byte is written, so a
// failed write (a full disk, a size limit, an encoder failure) leaves what
// was there untouched, even when the target is the file being read.
//
// The rules for targets that are not plain files:
// - a symbolic link is followed, and the temporary file goes beside the file
//   it points to, so the link stays a link; a batch, which writes only
//   inside its folder, refuses a link instead (LinkRule::Refuse);
// - a name of a descriptor this process has open (/dev/stdout, /dev/stderr,
//   /dev/fd/N, /proc/self/fd/N), or a link that leads to one, is written
//   into that descriptor as the shell opened it: at its offset, appended
//   where it appends, so that `>> log` and `{ echo H; ...; echo T; } > f`
//   keep what the shell asked for; never reopened, never renamed over;
// - a target that exists and is not a regular file (a device such as
//   /dev/null, a pipe, a terminal) is written directly, never renamed over;
//   it is opened without waiting, so a pipe that no process reads fails at
//   once, and then written with ordinary, waiting writes;
// - a file is replaced only when the user could have written it in place
//   (its write permission for this process, as the file system checks it;
//   root keeps its override);
// - a replaced file keeps its permissions, and its owner and group where the
//   process may set them.
// No fsync: like other picture tools, the rename is the guarantee.
#pragma once

#include "ByteSink.h"

#include <functional>
#include <optional>
#include <string>

// Calls write with a sink for path and puts the result in place. Raises
// EFCreateError "Cannot create file %s: reason" when the file cannot be
// created and EWriteError "Stream write error: reason" when writing fails;
// an exception from write itself passes on. After any failure the target is
// unchanged and no temporary file remains.
enum class LinkRule { Follow, Refuse };
void WriteFileWhole(const std::string& path, const std::function<void(ByteSink&)>& write,
                    LinkRule links = LinkRule::Follow);

// The descriptor that path names (/dev/stdin, /dev/stdout and /dev/stderr
// for 0, 1 and 2, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N of this
// process), directly or through symbolic links; whether or not it is open.
std::optional<int> DescriptorNamed(const std::string& path);

// Shown after "Cannot create file %s: " for a pipe with no reader and for a
// link in a batch's folder.
inline constexpr const char* SNoPipeReader = "no process is reading this pipe";
inline constexpr const char* SLinkRefused =
    "it is a symbolic link, and a batch writes only inside its folder (remove the link or name OUT yourself)";

// The temporary file that process pid writes first for target: beside it,
// hidden and named after it, so that a stray one explains itself and the
// process that started pid can remove it should pid die.
std::string TemporaryNameFor(const std::string& target, long pid);

// Writes to an open file descriptor (standard output, say), buffered. Raises
// EWriteError "Stream write error: reason" when a write fails.
class DescriptorSink final : public ByteSink {
public:
    explicit DescriptorSink(int descriptor);
    ~DescriptorSink() override; // does not flush: call Flush to learn of failures
    DescriptorSink(const DescriptorSink&) = delete;
    DescriptorSink& operator=(const DescriptorSink&) = delete;

    using ByteSink::Write;
    void Write(std::span<const std::uint8_t> bytes) override;
    void Flush();

private:
    int descriptor_;
    std::vector<std::uint8_t> buffer_;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the temporary
// file being written, if any, and then end the process by the same signal as
// before: an interrupted batch leaves no partial files behind.
void RemoveTemporaryFileOnSignals();

// The text of a write failure: "Stream write error: " and the system's reason
// for errorNumber.
std::string WriteErrorText(int errorNumber);
