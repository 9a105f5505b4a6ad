// Clearing memory that held a secret (a request text with a password or the
// user id, its blob, the user id itself) before it is reused or released.
#pragma once

#include <cstddef>

// Zeros size bytes at block (null does nothing); never optimised away.
void OrvaltWipe(void* block, size_t size);
