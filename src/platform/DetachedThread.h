// A worker thread that nobody waits for: it owns whatever its argument gives
// it and must release that itself before it returns.
#pragma once

namespace platform
{

// Starts entry(argument) on a new detached thread. False when the thread could
// not be created (entry is then never called and the caller keeps argument).
bool StartDetachedThread(void (*entry)(void* argument), void* argument);

} // namespace platform
