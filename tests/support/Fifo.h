// A FIFO in place of a file, for tests of code that must never open one (it
// would wait for a writer), and a bounded call: should the code open the FIFO
// anyway, it is opened for writing and closed until the blocked reader goes on,
// so the test fails at once instead of hanging.
#pragma once

#include <functional>
#include <string>

namespace testsupport
{

class Fifo
{
public:
    explicit Fifo(std::string path); // makes the FIFO (any file there is replaced)
    ~Fifo();                         // removes whatever is at the path
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool Ok() const { return m_ok; }
    // Runs call on a thread; true when it returned within ms without a writer
    // having to release it.
    bool ReturnsWithin(const std::function<void()>& call, int ms) const;

private:
    std::string m_path;
    bool m_ok = false;
};

} // namespace testsupport
