#include "lib/Orvalt/src/Online/Chat/OrvaltInvitorName.h"

#include <gloox/tag.h>

OrvaltInvitorName::OrvaltInvitorName(const std::string& name)
    : gloox::StanzaExtension(kExtensionType), m_name(name)
{
}

OrvaltInvitorName::OrvaltInvitorName(const gloox::Tag* tag) : gloox::StanzaExtension(kExtensionType)
{
    if (tag && tag->name() == kElement)
        m_name = tag->cdata();
}

const std::string& OrvaltInvitorName::filterString() const
{
    static const std::string filter = std::string("/message/") + kElement;
    return filter;
}

gloox::StanzaExtension* OrvaltInvitorName::newInstance(const gloox::Tag* tag) const
{
    return new OrvaltInvitorName(tag);
}

gloox::Tag* OrvaltInvitorName::tag() const
{
    return new gloox::Tag(kElement, m_name);
}

gloox::StanzaExtension* OrvaltInvitorName::clone() const
{
    return new OrvaltInvitorName(m_name);
}
