/*
 * Implements the script-visible array: a dense list of values reached through member names, plus
 * the built-in functions that scripts call on it. Each built-in finds its receiver with this_array
 * and works on the element vector directly, while script member access goes through the as_array
 * overrides, which treat decimal names as indices and hand other names to as_object. Both sort
 * functions fill in a sort_order and share sort_with, which sorts indices over a copy of the
 * values because comparing may run script. init_array_class ties the functions to the prototype
 * and has to run before scripts can use them.
 */
#include "gameswf/as_array.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/gc.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <strings.h>

namespace gameswf
{

namespace
{
// Bit values, so a script can combine them: 18 is SORT_DESCENDING plus SORT_NUMERIC.
// init_array_class publishes the same numbers as constants on the constructor, so changing one
// here changes what scripts pass.
enum sort_flags
{
    SORT_CASE_INSENSITIVE = 1,
    SORT_DESCENDING = 2,
    SORT_UNIQUE = 4,
    SORT_RETURN_INDEXED = 8,
    SORT_NUMERIC = 16,
};

// Gives null when "this" is not an array, as when a method is borrowed by another kind of object.
// Callers must test for that; apart from the constructor they then return without setting a
// result.
as_array* this_array(const fn_call& fn)
{
    return dynamic_cast<as_array*>(fn.this_ptr());
}


void array_ctor(const fn_call& fn)
{
    // Without "new" a fresh array is made even if "this" happens to be an array, so a plain call
    // cannot overwrite its receiver.
    smart_ptr<as_array> a = this_array(fn);
    if (!a || !fn.m_is_new)
        a = new_array();
    // A lone number is a length, not an element: 3 gives three blank slots, while the string "3"
    // gives one element. resize turns a negative or NaN length into 0.
    if (fn.nargs() == 1 && fn.arg(0).is_number())
        a->resize(fn.arg(0).get_number());
    else
        for (int i = 0; i < fn.nargs(); ++i)
            a->push(fn.arg(i));
    fn.result(as_value(static_cast<as_object*>(a.get_ptr())));
}

tu_string join(as_array& a, const tu_string& separator)
{
    tu_string out;
    // Converting an element to a string can run script that drops the last outside reference to
    // the array, so it is held for the whole loop. The size is also read again on each turn.
    smart_ptr<as_array> hold(&a);
    for (int i = 0; i < a.size(); ++i)
    {
        if (i > 0)
            out += separator;
        if (i < a.size())
            out += a.elements()[static_cast<size_t>(i)].to_string();
    }
    return out;
}

void array_join(const fn_call& fn)
{
    if (as_array* a = this_array(fn))
        fn.result(as_value(join(*a, fn.arg(0).is_undefined() ? tu_string(",") : fn.arg(0).to_string())));
}

void array_to_string(const fn_call& fn)
{
    if (as_array* a = this_array(fn))
        fn.result(as_value(join(*a, ",")));
}

void array_push(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a)
        return;
    for (int i = 0; i < fn.nargs(); ++i)
        a->push(fn.arg(i));
    fn.result(as_value(a->size()));
}

void array_pop(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a || a->elements().empty())
        return;
    // The result is set before the removal because back() refers to the slot that pop_back
    // destroys.
    fn.result(a->elements().back());
    a->elements().pop_back();
}

void array_shift(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a || a->elements().empty())
        return;
    fn.result(a->elements().front());
    // Erasing the front moves the remaining elements down by one, so the cost grows with the
    // length.
    a->elements().erase(a->elements().begin());
}

void array_unshift(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a)
        return;
    // The arguments go in as one block and keep their order: unshifting 1, 2 onto [3] gives [1, 2,
    // 3].
    a->elements().insert(a->elements().begin(), fn.m_args, fn.m_args + fn.nargs());
    fn.result(as_value(a->size()));
}

void array_splice(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a || fn.nargs() < 1)
        return;
    const int size = a->size();
    // start lands in 0..size, so the iterator arithmetic below stays within the vector. Without a
    // second argument everything from start onwards is removed.
    const int start = static_cast<int>(slice_position(fn.arg(0), static_cast<size_t>(size), 0));
    int count = size - start;
    if (fn.nargs() >= 2)
    {
        const double n = fn.arg(1).to_number();
        // Limits count to what is left after start. With size 5 and a start argument of -2, start
        // is 3, so a count of 9 becomes 2; a negative or NaN count removes nothing.
        count =
            std::isnan(n) || n < 0 ? 0 : static_cast<int>(std::fmin(n, static_cast<double>(size - start)));
    }
    smart_ptr<as_array> removed = new_array();
    auto& e = a->elements();
    // The removed values are copied out before the erase. New values then go in at the same start,
    // which is still a valid position, if only the end.
    removed->elements().assign(e.begin() + start, e.begin() + start + count);
    e.erase(e.begin() + start, e.begin() + start + count);
    if (fn.nargs() > 2)
        e.insert(e.begin() + start, fn.m_args + 2, fn.m_args + fn.nargs());
    fn.result(as_value(static_cast<as_object*>(removed.get_ptr())));
}

void array_slice(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a)
        return;
    const int size = a->size();
    const int start = static_cast<int>(slice_position(fn.arg(0), static_cast<size_t>(size), 0));
    // An undefined end means the full size. When end is not beyond start the loop does not run and
    // the result is an empty array.
    const int end = static_cast<int>(slice_position(fn.arg(1), static_cast<size_t>(size), static_cast<size_t>(size)));
    smart_ptr<as_array> out = new_array();
    for (int i = start; i < end; ++i)
        out->push(a->elements()[static_cast<size_t>(i)]);
    fn.result(as_value(static_cast<as_object*>(out.get_ptr())));
}

void array_concat(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a)
        return;
    smart_ptr<as_array> out = new_array();
    out->elements() = a->elements();
    for (int i = 0; i < fn.nargs(); ++i)
    {
        // Array arguments are flattened by one level: [1] with [2, [3]] gives [1, 2, [3]]. The
        // receiver stays unchanged because the work is done on a copy.
        if (as_array* other = dynamic_cast<as_array*>(fn.arg(i).to_object()))
            out->elements().insert(out->elements().end(), other->elements().begin(), other->elements().end());
        else
            out->push(fn.arg(i));
    }
    fn.result(as_value(static_cast<as_object*>(out.get_ptr())));
}

void array_reverse(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a)
        return;
    // Reverses in place and returns the receiver itself, not a copy.
    std::reverse(a->elements().begin(), a->elements().end());
    fn.result(as_value(static_cast<as_object*>(a)));
}

// Orders two values: negative, 0 or positive.
struct sort_order
{
    int m_flags = 0;
    // A raw pointer that keeps nothing alive; array_sort holds the function for as long as the
    // sort runs.
    as_function* m_compare = nullptr;
    array<tu_string> m_fields; // sortOn

    int compare_plain(const as_value& a, const as_value& b) const
    {
        int r;
        if (m_flags & SORT_NUMERIC)
        {
            const double x = a.to_number(), y = b.to_number();
            // NaN fails both tests and so compares as equal to everything, which also counts as a
            // duplicate for SORT_UNIQUE.
            r = x < y ? -1 : (x > y ? 1 : 0);
        }
        else
        {
            // Text order puts 10 before 9, since "1" sorts before "9"; SORT_NUMERIC gives the
            // opposite.
            const tu_string x = a.to_string(), y = b.to_string();
            r = (m_flags & SORT_CASE_INSENSITIVE) ? strcasecmp(x.c_str(), y.c_str()) : x.compare(y);
            r = r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        return r;
    }

    int operator()(const as_value& a, const as_value& b) const
    {
        int r = 0;
        // A script comparison takes precedence over field names, and those over plain comparison.
        // Its answer is reduced to its sign, with NaN read as 0.
        if (m_compare)
        {
            const as_value args[] = {a, b};
            const double n = action_interpreter::call_function(m_compare, nullptr, args, 2).to_number();
            r = n < 0 ? -1 : (n > 0 ? 1 : 0);
        }
        else if (!m_fields.empty())
        {
            for (const tu_string& field : m_fields)
            {
                // A value that is not an object, or lacks the field, is compared as a default
                // value. Later fields matter only while the earlier ones tie.
                as_value x, y;
                if (as_object* o = a.to_object())
                    o->get_member(field, &x);
                if (as_object* o = b.to_object())
                    o->get_member(field, &y);
                r = compare_plain(x, y);
                if (r != 0)
                    break;
            }
        }
        else
            r = compare_plain(a, b);
        // Negation is applied last, so SORT_DESCENDING also reverses the answer of a script
        // comparison.
        return (m_flags & SORT_DESCENDING) ? -r : r;
    }
};

// A merge sort of indices: stays inside the array whatever the script's
// comparison answers.
void merge_sort(array<int>& order, const array<as_value>& values, const sort_order& less, bool* equal_found)
{
    array<int> scratch(order.size());
    // Merges runs bottom-up, doubling their width each pass. For values 3, 1, 2 the indices go
    // from 0, 1, 2 to 1, 0, 2 and then to 1, 2, 0.
    for (size_t width = 1; width < order.size(); width *= 2)
    {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width)
        {
            // Both bounds are clamped, so a last run without a partner has an empty right half and
            // is simply copied over.
            const size_t mid = std::min(lo + width, order.size());
            const size_t hi = std::min(lo + 2 * width, order.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
            {
                // The right element is compared against the left and taken only if strictly
                // smaller. Ties take the left one, which keeps equal elements in their original
                // order.
                const int c =
                    less(values[static_cast<size_t>(order[j])], values[static_cast<size_t>(order[i])]);
                if (c == 0)
                    *equal_found = true;
                scratch[k++] = c < 0 ? order[j++] : order[i++];
            }
            while (i < mid)
                scratch[k++] = order[i++];
            while (j < hi)
                scratch[k++] = order[j++];
        }
        // Swapping after each pass leaves the newest order in the caller's array whichever buffer
        // it was written to.
        order.swap(scratch);
    }
}

void sort_with(const fn_call& fn, sort_order& order)
{
    smart_ptr<as_array> a = this_array(fn);
    if (!a)
        return;
    // The comparison may run script that changes this array, so the sort reads a copy. Changes
    // made to the elements meanwhile are overwritten when the sorted values are stored.
    const array<as_value> values = a->elements();
    array<int> indices(values.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    bool equal = false;
    merge_sort(indices, values, order, &equal);
    // Duplicates under SORT_UNIQUE give the number 0 and leave the array as it was. This is tested
    // before SORT_RETURN_INDEXED, so it wins when both are set.
    if ((order.m_flags & SORT_UNIQUE) && equal)
    {
        fn.result(as_value(0));
        return;
    }
    if (order.m_flags & SORT_RETURN_INDEXED)
    {
        // Returns the original positions in sorted order, without reordering the receiver: values
        // 3, 1, 2 give [1, 2, 0].
        smart_ptr<as_array> out = new_array();
        for (int i : indices)
            out->push(as_value(i));
        fn.result(as_value(static_cast<as_object*>(out.get_ptr())));
        return;
    }
    array<as_value> sorted;
    sorted.reserve(values.size());
    for (int i : indices)
        sorted.push_back(values[static_cast<size_t>(i)]);
    a->elements() = std::move(sorted);
    fn.result(as_value(static_cast<as_object*>(a.get_ptr())));
}

void array_sort(const fn_call& fn)
{
    sort_order order;
    // The flags are the second argument after a comparison function, otherwise the first.
    int flag_arg = 0;
    if (as_function* f = fn.arg(0).to_function())
    {
        order.m_compare = f;
        flag_arg = 1;
    }
    if (fn.nargs() > flag_arg && !fn.arg(flag_arg).is_undefined())
        order.m_flags = fn.arg(flag_arg).to_int32();
    smart_ptr<as_function> hold(order.m_compare);
    sort_with(fn, order);
}

void array_sort_on(const fn_call& fn)
{
    sort_order order;
    // Takes an array of field names, most significant first, or a single name. One set of flags
    // applies to all the fields.
    if (as_array* names = dynamic_cast<as_array*>(fn.arg(0).to_object()))
        for (const as_value& n : names->elements())
            order.m_fields.push_back(n.to_string());
    else
        order.m_fields.push_back(fn.arg(0).to_string());
    if (fn.nargs() > 1)
        order.m_flags = fn.arg(1).to_int32();
    sort_with(fn, order);
}

as_object* make_array_instance(as_object* proto)
{
    return new as_array(proto);
}
} // namespace

// Turns a script position into an offset within 0..size. For size 5, -2 gives 3, -9 gives 0 and 8
// gives 5; undefined gives the fallback and NaN gives 0.
size_t slice_position(const as_value& v, size_t size, size_t fallback)
{
    if (v.is_undefined())
        return fallback;
    double n = v.to_number();
    if (std::isnan(n))
        n = 0;
    n = std::trunc(n);
    if (n < 0)
        n = std::fmax(0.0, static_cast<double>(size) + n);
    return static_cast<size_t>(std::fmin(n, static_cast<double>(size)));
}

as_array::as_array(as_object* proto) : as_object(proto) {}

long as_array::parse_index(const as_name& name)
{
    // Only canonical decimal names are indices: "0" and "42" are, while "007" and "-1" give -1 and
    // become ordinary members. Nine digits at most keeps the value within a 32-bit long.
    if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0'))
        return -1;
    long v = 0;
    for (char c : name)
    {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

void as_array::resize(double length)
{
    // Written as a negated test so that NaN is caught along with negative lengths.
    if (!(length >= 0))
        length = 0;
    m_elements.resize(static_cast<size_t>(std::fmin(length, static_cast<double>(kMaxLength))));
}

bool as_array::get_member(const as_name& name, as_value* out)
{
    const long index = parse_index(name);
    if (index >= 0 && index < size())
    {
        *out = m_elements[static_cast<size_t>(index)];
        return true;
    }
    if (name == "length")
    {
        *out = as_value(size());
        return true;
    }
    return as_object::get_member(name, out);
}

bool as_array::set_member(const as_name& name, const as_value& value)
{
    const long index = parse_index(name);
    // Writing past the end grows the array and fills the gap with default values: index 5 on two
    // elements makes the size 6. An index of kMaxLength or more is stored as an ordinary member
    // instead.
    if (index >= 0 && index < kMaxLength)
    {
        if (index >= size())
            m_elements.resize(static_cast<size_t>(index) + 1);
        m_elements[static_cast<size_t>(index)] = value;
        return true;
    }
    if (name == "length")
    {
        resize(std::trunc(value.to_number()));
        return true;
    }
    return as_object::set_member(name, value);
}

bool as_array::delete_member(const as_name& name)
{
    const long index = parse_index(name);
    if (index >= 0 && index < size())
    {
        // Blanks the slot without moving later elements, so the length stays the same and
        // has_own_property still reports the index.
        m_elements[static_cast<size_t>(index)] = as_value();
        return true;
    }
    return as_object::delete_member(name);
}

bool as_array::has_own_property(const as_name& name)
{
    const long index = parse_index(name);
    if (index >= 0 && index < size())
        return true;
    return name == "length" || as_object::has_own_property(name);
}

void as_array::enumerate(array<tu_string>& names)
{
    as_object::enumerate(names);
    array<tu_string> indices;
    // Indices are listed from highest to lowest and placed ahead of names already collected: three
    // elements give "2", "1", "0" first.
    for (int i = size(); i-- > 0;)
        indices.push_back(std::to_string(i));
    names.insert(names.begin(), indices.begin(), indices.end());
}

void as_array::visit_refs(gc_visitor& visitor)
{
    as_object::visit_refs(visitor);
    // Elements live outside as_object's own members, so they must be reported to the collector
    // separately.
    for (const as_value& v : m_elements)
        v.visit(visitor);
}

void as_array::clear_refs()
{
    as_object::clear_refs();
    // The elements are moved to a local first, so that m_elements is already empty when they are
    // released, should a release lead back to this array.
    array<as_value> gone;
    gone.swap(m_elements);
}

// Works without a current global too, giving an array with no prototype. Callers here put the raw
// result into a smart_ptr at once.
as_array* new_array()
{
    as_global* g = get_current_global();
    return new as_array(g ? g->get_builtin_proto(PROTO_ARRAY) : nullptr);
}

void init_array_class(as_global& g)
{
    as_native_function* ctor = g.add_class("Array", array_ctor, make_array_instance, PROTO_ARRAY);
    as_object* proto = g.get_builtin_proto(PROTO_ARRAY);
    g.add_function(proto, "join", array_join);
    g.add_function(proto, "toString", array_to_string);
    g.add_function(proto, "push", array_push);
    g.add_function(proto, "pop", array_pop);
    g.add_function(proto, "shift", array_shift);
    g.add_function(proto, "unshift", array_unshift);
    g.add_function(proto, "splice", array_splice);
    g.add_function(proto, "slice", array_slice);
    g.add_function(proto, "concat", array_concat);
    g.add_function(proto, "reverse", array_reverse);
    g.add_function(proto, "sort", array_sort);
    g.add_function(proto, "sortOn", array_sort_on);
    const std::pair<const char*, int> constants[] = {
        {"CASEINSENSITIVE", SORT_CASE_INSENSITIVE},
        {"DESCENDING", SORT_DESCENDING},
        {"UNIQUESORT", SORT_UNIQUE},
        {"RETURNINDEXEDARRAY", SORT_RETURN_INDEXED},
        {"NUMERIC", SORT_NUMERIC},
    };
    // The sort constants go on the constructor, not the prototype, and are marked hidden from
    // enumeration, permanent and read-only.
    for (const auto& c : constants)
        ctor->set_own(c.first, as_value(c.second), PROP_DONT_ENUM | PROP_DONT_DELETE | PROP_READ_ONLY);
}

} // namespace gameswf
