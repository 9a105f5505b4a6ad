// NetConnection, NetStream, Video, LocalConnection, FileReference(List),
// PrintJob, ContextMenu(Item), Camera, Microphone and ExternalInterface as a
// player without those services has them (as_unavailable.cpp).
#pragma once

namespace gameswf
{

class as_global;

void init_unavailable_classes(as_global& g);

} // namespace gameswf
