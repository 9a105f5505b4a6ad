// URL-encoded text ("a=1&b=two+words"): escape and unescape as scripts know
// them, and variables read into (decode) or written from (encode) an object.
#pragma once

#include "gameswf/tu_string.h"

namespace gameswf
{

class as_object;

// escape(): every byte but letters, digits and "@-_.*+/" as %XX.
tu_string url_escape(const tu_string& s);
// unescape(): %XX as its byte; with plus_is_space '+' is a space (form data).
tu_string url_unescape(const tu_string& s, bool plus_is_space);
// Each "name=value" pair (names and values unescaped) set as a member of into.
void decode_variables(const tu_string& text, as_object* into);
// The enumerable members of o as "name=value&..." (escaped), in for..in order.
tu_string encode_variables(as_object* o);

} // namespace gameswf
