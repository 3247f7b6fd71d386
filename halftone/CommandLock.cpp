/*
 * Hands all callers one shared mutex.
 */
#include "CommandLock.h"

std::mutex& HalftoneCommandLock()
{
    // Constructed once, on first call, even if threads race.
    static std::mutex lock;
    return lock;
}
