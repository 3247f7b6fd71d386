/*
 * Runs a plain function on a POSIX thread that the constructor starts and the destructor joins.
 */
#include "HelperThread.h"

#include <system_error>

HelperThread::HelperThread(void (*run)(void*), void* argument)
    : run_(run)
    , argument_(argument)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, StackBytes);
    // The new thread reads run_ and argument_ through this, so both must be set before it starts.
    const int failed = pthread_create(&thread_, &attributes, &HelperThread::Start, this);
    pthread_attr_destroy(&attributes);
    if (failed != 0) throw std::system_error(failed, std::generic_category(), "no helper thread");
}

HelperThread::~HelperThread()
{
    pthread_join(thread_, nullptr);
}

void* HelperThread::Start(void* self)
{
    auto* const helper = static_cast<HelperThread*>(self);
    helper->run_(helper->argument_);
    return nullptr;
}
