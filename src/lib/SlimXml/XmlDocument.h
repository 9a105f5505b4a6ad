// A whole XML document parsed from a text (namespace slim): the document node,
// whose child is the root element. Parsing is done by expat, so entities,
// character references, CDATA sections, comments and the encodings it knows
// (UTF-8, UTF-16, ISO-8859-1, US-ASCII; the declaration or a byte-order mark
// says which) follow the XML rules. Texts come out as UTF-8.
//
// Untrusted input is the normal case (documents come from the network):
//  - no external entity, external DTD or parameter entity is ever read; a
//    reference to an external entity is left out;
//  - the tree is capped at kMaxDepth levels of elements, kMaxNodes elements
//    and kMaxTextBytes bytes of character data in all (expat's own bound on
//    entity amplification also holds);
//  - a document that breaks a cap or an XML rule is refused whole: the
//    document is left empty, one log line under kLogTag names the cause
//    (never the document's content), and Parse returns false.
// Frame thread or any single thread; a document is not shared between threads.
#pragma once

#include "lib/SlimXml/XmlNode.h"

#include <cstddef>
#include <string>

namespace slim
{

class XmlDocument : public XmlNode
{
public:
    static constexpr size_t kMaxDepth = 64;           // nested elements, the root element counting 1
    static constexpr size_t kMaxNodes = 16384;        // elements in the whole document
    static constexpr size_t kMaxTextBytes = 1 << 20;  // character data kept, all elements together
    static constexpr const char* kLogTag = "SlimXml"; // tag of the refusal log lines

    XmlDocument() = default;

    // Parses length bytes of text, replacing what the document held. True when
    // the document was well-formed and within the caps; false (document empty,
    // one log line) otherwise, also for a null or empty text.
    bool Parse(const char* text, size_t length);
    bool Parse(const std::string& text) { return Parse(text.data(), text.size()); }

    // No root element: never parsed, or the last parse was refused.
    bool IsEmpty() const { return ChildCount() == 0; }

private:
    struct Builder;
    void Clear();
};

} // namespace slim
