// TextField.StyleSheet: styles by selector ("p", ".title") read from CSS
// text (parseCSS, load) or set one by one (setStyle), each an object of
// camel-cased properties (fontSize, color, fontWeight, fontStyle, display,
// ...) with their values as written. A text field with a style sheet takes
// the styles of its HTML tags and their class attributes.
#pragma once

#include "gameswf/as_object.h"
#include "gameswf/tu_string.h"

#include <map>

namespace gameswf
{

class as_global;

class as_style_sheet : public as_object
{
public:
    explicit as_style_sheet(as_object* proto) : as_object(proto) {}

    // The rules of CSS text added (a later rule of a selector replaces the
    // earlier one); false, with nothing added, when the text is malformed.
    bool parse_css(const tu_string& css);
    // A copy of style's members under the selector; null removes it.
    void set_style(const tu_string& selector, as_object* style);
    // The style of a selector (matched without case); null when none.
    as_object* find_style(const tu_string& selector) const;
    const std::map<tu_string, smart_ptr<as_object>>& get_styles() const { return m_styles; }
    void clear_styles() { m_styles.clear(); }

    void visit_refs(gc_visitor& visitor) override;
    void clear_refs() override;

private:
    std::map<tu_string, smart_ptr<as_object>> m_styles; // lower-cased selectors
};

// "font-size" as "fontSize".
tu_string css_property_name(const tu_string& name);

void init_style_sheet_class(as_global& g);

} // namespace gameswf
