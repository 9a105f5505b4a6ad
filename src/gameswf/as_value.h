// An ActionScript value: undefined, null, boolean, number, string, object, or
// a clip (held weakly: a removed clip reads as undefined), with the AVM1
// conversions of the SWF version whose code is running (vm_context.h).
// Sixteen bytes: a tag beside the number or boolean itself, the shared text
// of a string (string_rep.h), the object (one reference held) or the clip's
// weak proxy.
#pragma once

#include "gameswf/ref_counted.h"
#include "gameswf/string_rep.h"
#include "gameswf/tu_string.h"

#include <cmath>
#include <cstdint>

namespace gameswf
{

class as_object;
class as_function;
class character;
class gc_visitor;

class as_value
{
public:
    enum type : uint8_t
    {
        UNDEFINED,
        NULLTYPE,
        BOOLEAN,
        NUMBER,
        STRING,
        OBJECT,
        CHARACTER,
    };

    // Which primitive an object converts to first (valueOf or toString).
    enum hint
    {
        HINT_NUMBER,
        HINT_STRING,
    };

    as_value() : m_type(UNDEFINED), m_bits(0) {}
    as_value(bool v) : m_type(BOOLEAN), m_bits(0) { m_bool = v; }
    as_value(double v) : m_type(NUMBER), m_number(v) {}
    as_value(int v) : m_type(NUMBER), m_number(v) {}
    as_value(const char* v); // null reads as undefined
    as_value(const tu_string& v) : m_type(STRING), m_bits(0) { m_string = string_rep::make(v); }
    as_value(tu_string&& v) : m_type(STRING), m_bits(0) { m_string = string_rep::make(std::move(v)); }
    // A string sharing rep's text (one more reference).
    explicit as_value(string_rep* rep) : m_type(STRING), m_bits(0)
    {
        m_string = rep;
        rep->add_ref();
    }
    as_value(as_object* v); // a clip is held weakly; null reads as null
    [[gnu::always_inline]] as_value(const as_value& o) : m_type(o.m_type), m_bits(o.m_bits) { retain(); }
    [[gnu::always_inline]] as_value(as_value&& o) noexcept : m_type(o.m_type), m_bits(o.m_bits) { o.m_type = UNDEFINED; }
    [[gnu::always_inline]] as_value& operator=(const as_value& o)
    {
        if (this != &o)
        {
            as_value copy(o);
            swap(copy);
        }
        return *this;
    }
    [[gnu::always_inline]] as_value& operator=(as_value&& o) noexcept
    {
        if (this != &o)
        {
            release();
            m_type = o.m_type;
            m_bits = o.m_bits;
            o.m_type = UNDEFINED;
        }
        return *this;
    }
    [[gnu::always_inline]] ~as_value() { release(); }
    void swap(as_value& o) noexcept
    {
        const type t = m_type;
        const uint64_t bits = m_bits;
        m_type = o.m_type;
        m_bits = o.m_bits;
        o.m_type = t;
        o.m_bits = bits;
    }

    static as_value null_value();

    // The tag as it is stored (a removed clip still answers CHARACTER).
    type get_raw_type() const { return m_type; }
    // Whether this is a clip value through proxy itself (not a removed clip's
    // value that stands for the clip now at its path).
    bool is_clip_through(const weak_proxy* proxy) const { return m_type == CHARACTER && m_clip == proxy; }
    type get_type() const // CHARACTER of a removed clip answers UNDEFINED
    {
        return m_type == CHARACTER && !clip_alive() ? UNDEFINED : m_type;
    }
    bool is_undefined() const { return get_type() == UNDEFINED; }
    bool is_null() const { return m_type == NULLTYPE; }
    bool is_string() const { return m_type == STRING; }
    bool is_number() const { return m_type == NUMBER; }
    bool is_bool() const { return m_type == BOOLEAN; }
    bool is_object() const { return m_type == OBJECT || (m_type == CHARACTER && clip_alive()); }
    bool is_primitive() const { return !is_object(); }

    // Conversions as the running code's SWF version gives them: undefined is ""
    // before version 7 and "undefined" after; numbers print with 15 digits;
    // objects call their toString (clips give their dotted path).
    tu_string to_string() const;
    // undefined and null are 0 before version 7 and NaN after; strings parse
    // as decimal, hex "0x" or exponent forms; objects call their valueOf.
    double to_number() const { return m_type == NUMBER ? m_number : to_number_other(); }
    // Strings are true when not empty from version 7, when they parse to a
    // non-zero number before.
    bool to_bool() const
    {
        if (m_type == BOOLEAN)
            return m_bool;
        if (m_type == NUMBER)
            return m_number != 0.0 && !std::isnan(m_number);
        return to_bool_other();
    }
    // ECMA ToInt32 of to_number.
    int32_t to_int32() const;
    // valueOf / toString of an object (the hint decides which first); a
    // primitive stays as it is.
    as_value to_primitive(hint h = HINT_NUMBER) const;

    inline as_object* to_object() const; // null unless an object or a live clip (as_object.h)
    character* to_character() const;
    as_function* to_function() const;
    const tu_string& get_string() const { return m_string->text(); } // only for STRING
    string_rep* get_string_rep() const { return m_string; }          // only for STRING
    double get_number() const { return m_number; }                   // only for NUMBER
    bool get_bool() const { return m_bool; }                         // only for BOOLEAN

    // "undefined", "null", "boolean", "number", "string", "movieclip",
    // "function" or "object".
    const char* type_of() const;

    // Abstract (==) and strict (===) equality.
    bool equals(const as_value& o) const;
    bool strictly_equals(const as_value& o) const;

    // The object this value holds strongly, for the collector.
    void visit(gc_visitor& visitor) const;

    // 15 significant digits, exponents as "1e+21" / "1e-7", "NaN", "Infinity".
    static tu_string number_to_string(double v);
    // The number a string denotes (NaN when none); version as to_number.
    static double string_to_number(const tu_string& s, int version);
    static int32_t to_int32(double v);

private:
    // Numbers, booleans, null and undefined hold nothing.
    [[gnu::always_inline]] void retain() const
    {
        if (m_type >= STRING)
            retain_held();
    }
    [[gnu::always_inline]] void release()
    {
        if (m_type >= STRING)
            release_held();
    }
    [[gnu::always_inline]] void retain_held() const
    {
        if (m_type == STRING)
            m_string->add_ref();
        else if (m_type == OBJECT)
            object_add_ref();
        else
            m_clip->add_ref();
    }
    [[gnu::always_inline]] void release_held()
    {
        if (m_type == STRING)
            m_string->drop_ref();
        else if (m_type == OBJECT)
            object_drop_ref();
        else
            m_clip->drop_ref();
    }
    inline void object_add_ref() const; // defined in as_object.h
    inline void object_drop_ref();
    inline bool clip_alive() const;
    inline as_object* live_clip() const; // the clip while alive and reachable (as_object.h)
    double to_number_other() const;
    bool to_bool_other() const;

    type m_type;
    union
    {
        bool m_bool;
        uint64_t m_bits; // copies and swaps go through this one
        double m_number;
        string_rep* m_string;
        as_object* m_object; // OBJECT: one reference held
        weak_proxy* m_clip;  // CHARACTER: one proxy reference held
    };
};

} // namespace gameswf

// The inline parts that need the whole object class.
#include "gameswf/as_object.h"
