#include "gameswf/display_list.h"

namespace gameswf
{

int display_list::lower_bound(int depth) const
{
    int lo = 0, hi = size();
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (m_objects[mid]->get_depth() < depth)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int display_list::find_index(int depth) const
{
    const int i = lower_bound(depth);
    return i < size() && m_objects[i]->get_depth() == depth ? i : -1;
}

character* display_list::get_at_depth(int depth) const
{
    const int i = find_index(depth);
    return i < 0 ? nullptr : m_objects[i].get_ptr();
}

void display_list::detach(character* ch, bool removed)
{
    if (!ch)
        return;
    if (removed)
    {
        ch->set_removed();
        ch->on_removed();
    }
    ch->set_parent(nullptr);
}

void display_list::add_display_object(character* ch, int depth, bool, const cxform* cx, const matrix* m,
                                      const effect* e, int ratio, int clip_depth)
{
    if (!ch)
        return;
    ch->share_cxform(cx);
    ch->share_matrix(m);
    ch->share_effect(e);
    if (ratio >= 0)
        ch->set_ratio(ratio);
    ch->set_clip_depth(clip_depth);
    const int i = lower_bound(depth);
    if (i < size() && m_objects[i]->get_depth() == depth)
    {
        smart_ptr<character> old = m_objects[i];
        m_objects[i] = ch;
        detach(old.get_ptr(), true);
        return;
    }
    m_objects.insert(m_objects.begin() + i, smart_ptr<character>(ch));
}

void display_list::move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e,
                                       int ratio, int clip_depth)
{
    if (m_objects.empty())
    {
        log_msg("error: move_display_object() -- no objects on display list\n");
        return;
    }
    character* ch = get_at_depth(depth);
    if (!ch)
    {
        log_msg("error: move_display_object() -- no object at depth %d\n", depth);
        return;
    }
    if (!ch->get_accept_anim_moves())
        return;
    if (cx)
        ch->share_cxform(cx);
    if (m)
        ch->share_matrix(m);
    if (e)
        ch->share_effect(e);
    if (ratio >= 0)
        ch->set_ratio(ratio);
    if (clip_depth >= 0)
        ch->set_clip_depth(clip_depth);
}

void display_list::replace_display_object(character* ch, int depth, const cxform* cx, const matrix* m,
                                          const effect* e, int ratio, int clip_depth)
{
    if (!ch)
        return;
    const int i = find_index(depth);
    if (i < 0)
    {
        add_display_object(ch, depth, true, cx, m, e, ratio, clip_depth);
        return;
    }
    smart_ptr<character> old = m_objects[i];
    if (cx)
        ch->share_cxform(cx);
    else if (old->has_own_cxform())
        ch->set_cxform(old->get_cxform());
    else
        ch->share_cxform(&old->get_cxform());
    if (m)
        ch->share_matrix(m);
    else if (old->has_own_matrix())
        ch->set_matrix(old->get_matrix());
    else
        ch->share_matrix(&old->get_matrix());
    if (e)
        ch->share_effect(e);
    else if (old->has_own_effect())
        ch->set_effect(old->get_effect());
    else
        ch->share_effect(&old->get_effect());
    ch->set_ratio(ratio >= 0 ? ratio : old->get_ratio());
    ch->set_clip_depth(clip_depth >= 0 ? clip_depth : old->get_clip_depth());
    ch->set_name(old->get_name());
    m_objects[i] = ch;
    detach(old.get_ptr(), true);
}

void display_list::remove_display_object(int depth)
{
    const int i = find_index(depth);
    if (i < 0)
        return;
    smart_ptr<character> old = m_objects[i];
    m_objects.erase(m_objects.begin() + i);
    detach(old.get_ptr(), true);
}

void display_list::clear()
{
    array<smart_ptr<character>> old;
    old.swap(m_objects);
    for (auto& ch : old)
        detach(ch.get_ptr(), false);
}

void display_list::swap_depths(int a, int b)
{
    const int ia = find_index(a), ib = find_index(b);
    smart_ptr<character> ca = ia >= 0 ? m_objects[ia] : nullptr;
    smart_ptr<character> cb = ib >= 0 ? m_objects[ib] : nullptr;
    // Take both out, then put each in at the other's depth.
    for (int depth : {a, b})
    {
        const int i = find_index(depth);
        if (i >= 0)
            m_objects.erase(m_objects.begin() + i);
    }
    if (ca)
    {
        ca->set_depth(b);
        m_objects.insert(m_objects.begin() + lower_bound(b), ca);
    }
    if (cb)
    {
        cb->set_depth(a);
        m_objects.insert(m_objects.begin() + lower_bound(a), cb);
    }
}

} // namespace gameswf
