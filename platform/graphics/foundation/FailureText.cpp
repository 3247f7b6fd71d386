/*
 * Turns the exception being handled into text by rethrowing it and catching it by type.
 */
#include "FailureText.h"

#include "Exceptions.h"
#include "Messages.h"

#include <new>

std::string MessageOfCurrentFailure()
{
    try {
        throw;
    } catch (const Exception& failure) {
        return failure.Message();
    } catch (const std::bad_alloc&) {
        return SOutOfMemory;
    } catch (...) {
        return {};
    }
}
