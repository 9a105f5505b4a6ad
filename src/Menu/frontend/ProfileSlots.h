// What the front-end screens share about the three profile slots: the active
// slot as a valid index and the movie's "_root.NoProfile" member that tells the
// movie whether the active slot holds a profile.
#pragma once

class RenderFX;

namespace ProfileSlots
{

constexpr int kSlots = 3; // clip names number them 1..3

// The profile manager's active slot; 0 without a manager or when the index it
// holds (from "data.sav") is outside 0..2.
int ActiveSlot();
// Writes "_root.NoProfile": "True" when the active slot is empty, else "False".
// Nothing for a null movie.
void WriteNoProfile(RenderFX* movie);

} // namespace ProfileSlots
