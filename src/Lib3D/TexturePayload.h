// The pixel payload of a texture record: a 32-bit length, then that many bytes.
#pragma once

#include <cstdint>

class BaseFile;

// Reads the payload length and the payload into a VideoAlloc buffer (freed by
// the caller with VideoFree). Null when the length is negative, above what the
// file holds or Texture::kMaxPayloadBytes (a failed check), the buffer cannot
// be allocated, or the read comes up short (a failed check). *length receives
// the length read, or 0 whenever the answer is null: a refused length is never
// kept, a texture's size would count it.
uint8_t* ReadPayload(BaseFile* file, int* length);
