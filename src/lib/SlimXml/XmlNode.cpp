#include "lib/SlimXml/XmlNode.h"

namespace slim
{

const XmlNode* XmlNode::Child(const char* name) const
{
    if (!name)
        return nullptr;
    for (const std::unique_ptr<XmlNode>& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::Children(const char* name) const
{
    std::vector<const XmlNode*> found;
    if (!name)
        return found;
    for (const std::unique_ptr<XmlNode>& child : m_children)
        if (child->m_name == name)
            found.push_back(child.get());
    return found;
}

} // namespace slim
