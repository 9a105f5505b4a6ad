// One element of a parsed XML document (namespace slim): its name, the
// character data directly inside it and its child elements in document order.
// Nodes are made only by XmlDocument::Parse and live as long as their
// document; the pointers handed out stay valid until it is parsed again or
// destroyed. Attributes, comments and processing instructions are not kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace slim
{

class XmlDocument;

class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(std::string name) : m_name(std::move(name)) {}
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    virtual ~XmlNode() = default;

    // The element's name as written (with its prefix, if any); "" for a document.
    const std::string& Name() const { return m_name; }
    // The character data directly inside the element, in document order:
    // text and CDATA sections joined, entities and character references
    // resolved, UTF-8, blanks kept. The text of child elements is not part of it.
    const std::string& Text() const { return m_text; }
    // The first child element named name, or null (also for a null name).
    const XmlNode* Child(const char* name) const;
    // Every child element named name, in document order (empty for a null name).
    std::vector<const XmlNode*> Children(const char* name) const;
    // Child elements of any name: how many, and child i in document order
    // (null from ChildCount() on).
    size_t ChildCount() const { return m_children.size(); }
    const XmlNode* ChildAt(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }

private:
    friend class XmlDocument;

    std::string m_name;
    std::string m_text;
    std::vector<std::unique_ptr<XmlNode>> m_children; // owned, in document order
};

} // namespace slim
