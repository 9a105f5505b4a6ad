#include "support/Fifo.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport
{

Fifo::Fifo(std::string path) : m_path(std::move(path))
{
    std::remove(m_path.c_str());
    m_ok = mkfifo(m_path.c_str(), 0600) == 0;
}

Fifo::~Fifo()
{
    std::remove(m_path.c_str());
}

bool Fifo::ReturnsWithin(const std::function<void()>& call, int ms) const
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread worker(
        [&]
        {
            call();
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            changed.notify_all();
        });
    bool alone = false;
    {
        std::unique_lock<std::mutex> hold(lock);
        alone = changed.wait_for(hold, std::chrono::milliseconds(ms), [&] { return done; });
    }
    // A reader blocked on the FIFO goes on once a writer has come and gone.
    for (;;)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (done)
                break;
        }
        const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    return alone;
}

} // namespace testsupport
