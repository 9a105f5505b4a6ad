// TextSnapshot: the characters of a clip's static texts with where each lies
// in the clip, read, searched, selected and hit-tested by scripts;
// MovieClip.getTextSnapshot makes one.
#pragma once

namespace gameswf
{

class as_global;

void init_text_snapshot_class(as_global& g);

} // namespace gameswf
