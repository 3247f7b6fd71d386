/*
 * Reads picture bytes strictly forwards, either from a source at a tracked offset or from a
 * descriptor after the bytes already taken from it.
 */
#include "PictureStream.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

std::size_t SourceStream::Read(std::uint8_t* into, std::size_t count)
{
    const std::size_t got = source_.ReadAt(offset_, into, count);
    offset_ += got;
    return got;
}

bool SourceStream::Skip(std::uint64_t count)
{
    // Subtracting from the size avoids the overflow that offset_ + count could have. With size 100
    // and offset 90, skipping 10 succeeds and lands on the end, while skipping 11 fails and also
    // stops there.
    if (count > source_.Size() || offset_ > source_.Size() - count) {
        offset_ = source_.Size();
        return false;
    }
    offset_ += count;
    return true;
}

std::size_t ReadDescriptor(int descriptor, std::uint8_t* into, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptor, into + done, count - done);
        // A signal interrupted the call before any byte arrived, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError(SReadError);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t DescriptorStream::Read(std::uint8_t* into, std::size_t count)
{
    const std::size_t fromHead = std::min(count, head_.size() - headTaken_);
    std::memcpy(into, head_.data() + headTaken_, fromHead);
    headTaken_ += fromHead;
    return fromHead + ReadDescriptor(descriptor_, into + fromHead, count - fromHead);
}

bool DescriptorStream::Skip(std::uint64_t count)
{
    // A pipe cannot seek, so skipped bytes are read and dropped, up to 16384 at a time.
    std::uint8_t discarded[1 << 14];
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof discarded));
        const std::size_t got = Read(discarded, piece);
        count -= got;
        if (got < piece) return false;
    }
    return true;
}
