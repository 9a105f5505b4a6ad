// An ActionScript value: undefined, null, boolean, number, string, object, or
// a clip (held weakly: a removed clip reads as undefined), with the AVM1
// conversions of the SWF version whose code is running (vm_context.h).
#pragma once

#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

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
    enum type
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

    as_value() = default;
    as_value(bool v) : m_type(BOOLEAN), m_bool(v) {}
    as_value(double v) : m_type(NUMBER), m_number(v) {}
    as_value(int v) : m_type(NUMBER), m_number(v) {}
    as_value(const char* v); // null reads as undefined
    as_value(const tu_string& v) : m_type(STRING), m_string(v) {}
    as_value(tu_string&& v) : m_type(STRING), m_string(std::move(v)) {}
    as_value(as_object* v); // a clip is held weakly; null reads as null
    as_value(const as_value& o) = default;
    as_value(as_value&& o) noexcept = default;
    as_value& operator=(const as_value& o) = default;
    as_value& operator=(as_value&& o) noexcept = default;
    ~as_value() = default;

    static as_value null_value();

    type get_type() const; // CHARACTER of a removed clip answers UNDEFINED
    bool is_undefined() const { return get_type() == UNDEFINED; }
    bool is_null() const { return m_type == NULLTYPE; }
    bool is_string() const { return m_type == STRING; }
    bool is_number() const { return m_type == NUMBER; }
    bool is_bool() const { return m_type == BOOLEAN; }
    bool is_object() const { return get_type() == OBJECT || get_type() == CHARACTER; }
    bool is_primitive() const { return !is_object(); }

    // Conversions as the running code's SWF version gives them: undefined is ""
    // before version 7 and "undefined" after; numbers print with 15 digits;
    // objects call their toString (clips give their dotted path).
    tu_string to_string() const;
    // undefined and null are 0 before version 7 and NaN after; strings parse
    // as decimal, hex "0x" or exponent forms; objects call their valueOf.
    double to_number() const;
    // Strings are true when not empty from version 7, when they parse to a
    // non-zero number before.
    bool to_bool() const;
    // ECMA ToInt32 of to_number.
    int32_t to_int32() const;
    // valueOf / toString of an object (the hint decides which first); a
    // primitive stays as it is.
    as_value to_primitive(hint h = HINT_NUMBER) const;

    as_object* to_object() const; // null unless an object or a live clip
    character* to_character() const;
    as_function* to_function() const;
    const tu_string& get_string() const { return m_string; } // only for STRING
    double get_number() const { return m_number; }           // only for NUMBER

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
    type m_type = UNDEFINED;
    bool m_bool = false;
    double m_number = 0.0;
    tu_string m_string;
    smart_ptr<as_object> m_object; // OBJECT
    weak_ptr<as_object> m_clip;    // CHARACTER
};

} // namespace gameswf
