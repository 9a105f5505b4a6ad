#include "platform/DetachedThread.h"

#include <new>
#include <pthread.h>

namespace platform
{
namespace
{
struct Start
{
    void (*entry)(void*);
    void* argument;
};

void* Run(void* p)
{
    const Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    start.entry(start.argument);
    return nullptr;
}
} // namespace

bool StartDetachedThread(void (*entry)(void* argument), void* argument)
{
    if (!entry)
        return false;
    Start* start = new (std::nothrow) Start{entry, argument};
    if (!start)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        delete start;
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &Run, start) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        delete start;
    return started;
}

} // namespace platform
