#include "gameswf/gc.h"

#include "gameswf/as_object.h"
#include "gameswf/vm_context.h"

#include <unordered_map>

namespace gameswf
{

namespace
{
struct gc_entry
{
    int count = 0; // references not explained by other tracked objects
    bool reached = false;
};

as_object* s_first = nullptr; // registry of tracked objects
int s_count = 0;
int s_created = 0;

// Subtracts the references tracked objects hold on each other.
class count_internal : public gc_visitor
{
public:
    explicit count_internal(std::unordered_map<as_object*, gc_entry>& counts) : m_counts(counts) {}
    void visit(as_object* o) override
    {
        auto it = m_counts.find(o);
        if (it != m_counts.end())
            --it->second.count;
    }

private:
    std::unordered_map<as_object*, gc_entry>& m_counts;
};

// Marks what the externally held objects reach.
class mark_reached : public gc_visitor
{
public:
    explicit mark_reached(std::unordered_map<as_object*, gc_entry>& counts) : m_counts(counts) {}
    void visit(as_object* o) override
    {
        auto it = m_counts.find(o);
        if (it == m_counts.end() || it->second.reached)
            return;
        it->second.reached = true;
        m_pending.push_back(o);
    }
    void drain()
    {
        while (!m_pending.empty())
        {
            as_object* o = m_pending.back();
            m_pending.pop_back();
            o->visit_refs(*this);
        }
    }

private:
    std::unordered_map<as_object*, gc_entry>& m_counts;
    array<as_object*> m_pending;
};
} // namespace

void gc_track(as_object* object)
{
    object->m_gc_prev = nullptr;
    object->m_gc_next = s_first;
    if (s_first)
        s_first->m_gc_prev = object;
    s_first = object;
    ++s_count;
    ++s_created;
}

void gc_untrack(as_object* object)
{
    if (object->m_gc_prev)
        object->m_gc_prev->m_gc_next = object->m_gc_next;
    else
        s_first = object->m_gc_next;
    if (object->m_gc_next)
        object->m_gc_next->m_gc_prev = object->m_gc_prev;
    object->m_gc_prev = object->m_gc_next = nullptr;
    --s_count;
}

int get_tracked_object_count()
{
    return s_count;
}

int get_objects_created_since_collection()
{
    return s_created;
}

int collect_garbage()
{
    // C++ frames of a running script hold objects the counts do not show.
    if (get_vm_scope_depth() > 0)
        return 0;
    s_created = 0;
    std::unordered_map<as_object*, gc_entry> counts;
    counts.reserve(static_cast<size_t>(s_count));
    for (as_object* o = s_first; o; o = o->m_gc_next)
        counts[o].count = o->get_ref_count();
    count_internal internal(counts);
    for (as_object* o = s_first; o; o = o->m_gc_next)
        o->visit_refs(internal);
    mark_reached marker(counts);
    for (auto& entry : counts)
        if (entry.second.count != 0)
            marker.visit(entry.first);
    marker.drain();
    // What is left is reachable only from itself: hold it, unlink it, free it.
    array<smart_ptr<as_object>> dead;
    for (const auto& entry : counts)
        if (!entry.second.reached)
            dead.emplace_back(entry.first);
    for (auto& o : dead)
        o->clear_refs();
    const int freed = static_cast<int>(dead.size());
    dead.clear();
    s_created = 0;
    return freed;
}

} // namespace gameswf
