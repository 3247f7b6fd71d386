#include "FailureExplanation.h"

#include "formats/PictureReaders.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FailureText.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/foundation/TextRules.h"

#include <system_error>

namespace {

// "Bitmap image is not valid: Picture is too large: 70000 x 2 pixels (at
// most 65535 on a side and 134217728 in all)", the words a PNG or JPEG of
// that size gets.
std::string WithTheLimit(const EPictureTooLarge& failure)
{
    return failure.Message() + ": " +
        FormatMessage(STooLarge, std::to_string(failure.Width()) + " x " + std::to_string(failure.Height()));
}

// A thread that could not start for want of memory (its stack) is memory
// running out too.
bool IsOutOfMemory(const std::system_error& failure)
{
    return failure.code() == std::errc::not_enough_memory ||
        failure.code() == std::errc::resource_unavailable_try_again;
}

} // namespace

std::string CliMessageOfCurrentFailure()
{
    try {
        throw;
    } catch (const EPictureTooLarge& failure) {
        return WithTheLimit(failure);
    } catch (const EOutOfMemory&) {
        // The bitmap's own "Out of system resources" included: on this
        // system that is memory.
        return SOutOfMemory;
    } catch (const std::system_error& failure) {
        return IsOutOfMemory(failure) ? std::string(SOutOfMemory) : std::string(failure.what());
    } catch (...) {
        return MessageOfCurrentFailure();
    }
}
