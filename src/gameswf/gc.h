// The collector of reference cycles among ActionScript objects. Objects are
// reference-counted; the ones a script links in a cycle (a prototype and its
// constructor, a closure and the activation that holds it, o.self = o) are
// found by trial deletion: an object whose count is not explained by the
// references of other objects is held from outside (a clip, the player, C++)
// and everything it reaches lives; the rest is unlinked and freed. Clips are
// not collected (the display list owns them and scripts hold them weakly).
// Runs at safe points only: between frames and when a player goes, never
// while a script runs.
#pragma once

namespace gameswf
{

class as_object;

// Walks the strong references of an object (each reference it counts once).
class gc_visitor
{
public:
    virtual void visit(as_object* object) = 0;

protected:
    ~gc_visitor() = default;
};

// Frees the objects kept alive only by cycles among themselves; answers how
// many were freed. Does nothing (0) while a script runs: a player that goes
// from inside another movie's script leaves its cycles to the next collection.
int collect_garbage();
// Objects the collector watches (every ActionScript object except clips).
int get_tracked_object_count();
// Objects created since the last collection.
int get_objects_created_since_collection();

// The registry, for as_object.
void gc_track(as_object* object);
void gc_untrack(as_object* object);

} // namespace gameswf
