// Files written whole or not at all. The bytes go to a temporary file beside
// the target, which is renamed over it only when every byte is written, so a
// failed write (a full disk, a size limit, an encoder failure) leaves what
// was there untouched, even when the target is the file being read.
//
// The rules for targets that are not plain files:
// - a symbolic link is followed, and the temporary file goes beside the file
//   it points to, so the link stays a link;
// - a target that exists and is not a regular file (a device such as
//   /dev/null, a pipe, a terminal) is written directly, never renamed over;
// - a replaced file keeps its permissions (and its owner where we may set it).
// No fsync: like other picture tools, the rename is the guarantee.
#pragma once

#include "ByteSink.h"

#include <functional>
#include <string>

// Calls write with a sink for path and puts the result in place. Raises
// EFCreateError "Cannot create file %s: reason" when the file cannot be
// created and EWriteError "Stream write error: reason" when writing fails;
// an exception from write itself passes on. After any failure the target is
// unchanged and no temporary file remains.
void WriteFileWhole(const std::string& path, const std::function<void(ByteSink&)>& write);

// Writes to an open file descriptor (standard output, say), buffered. Raises
// EWriteError "Stream write error: reason" when a write fails.
class DescriptorSink final : public ByteSink {
public:
    explicit DescriptorSink(int descriptor);
    ~DescriptorSink() override;  // does not flush: call Flush to learn of failures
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
