// Waiting in real time for something a test cannot make happen at once (a
// lookup thread, a loopback peer), with a hard deadline.
#pragma once

#include <functional>

namespace testsupport
{

constexpr int kEventuallyDeadlineMs = 10000;

// Calls step, about once a millisecond, until it gives true (true) or timeoutMs
// of real time have passed (false). A TestClock stands still meanwhile.
bool Eventually(const std::function<bool()>& step, int timeoutMs = kEventuallyDeadlineMs);

} // namespace testsupport
