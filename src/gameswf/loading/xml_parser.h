// The XML text parser of the XML class: elements with their attributes,
// text (entities decoded; CDATA as it is), the XML declaration and DOCTYPE
// kept as text, comments dropped; errors as the XML.status codes with the
// tree read up to the error. Never recursive; bounded in depth.
#pragma once

#include "gameswf/array.h"
#include "gameswf/tu_string.h"

#include <utility>

namespace gameswf
{

struct xml_node_data
{
    enum node_type
    {
        ELEMENT = 1,
        TEXT = 3,
    };
    int m_type = ELEMENT;
    tu_string m_name;                                    // elements
    tu_string m_value;                                   // text
    array<std::pair<tu_string, tu_string>> m_attributes; // in the order written
    array<xml_node_data> m_children;
};

struct xml_document_data
{
    array<xml_node_data> m_children;
    tu_string m_xml_decl; // "<?xml ...?>" when the text has one
    tu_string m_doctype;  // "<!DOCTYPE ...>" when the text has one
    int m_status = 0;     // XML.status: 0, or the first error's code
};

// XML.status codes.
enum xml_status
{
    XML_OK = 0,
    XML_CDATA_UNTERMINATED = -2,
    XML_DECL_UNTERMINATED = -3,
    XML_DOCTYPE_UNTERMINATED = -4,
    XML_COMMENT_UNTERMINATED = -5,
    XML_ELEMENT_MALFORMED = -6,
    XML_OUT_OF_MEMORY = -7,
    XML_ATTRIBUTE_UNTERMINATED = -8,
    XML_END_TAG_MISSING = -9,
    XML_START_TAG_MISSING = -10,
};

constexpr int kMaxXmlDepth = 256;
constexpr size_t kMaxXmlNodes = 1u << 20;

// Parses text into out; with ignore_white, text that is only white space is
// dropped. The status says whether it parsed whole.
void parse_xml(const tu_string& text, bool ignore_white, xml_document_data* out);

// Text with &, <, >, ' and " written as entities (text nodes and attribute values).
tu_string xml_escape(const tu_string& text);

} // namespace gameswf
