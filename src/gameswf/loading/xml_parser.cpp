#include "gameswf/loading/xml_parser.h"

#include "gameswf/utf8.h"

#include <cstdlib>
#include <cstring>

namespace gameswf
{

namespace
{
bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool only_white(const tu_string& s)
{
    for (const char c : s)
        if (!is_white(c))
            return false;
    return true;
}

// &lt; &gt; &amp; &quot; &apos; &#N; &#xN; decoded; other '&' kept.
tu_string decode_entities(const tu_string& s)
{
    if (s.find('&') == tu_string::npos)
        return s;
    tu_string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] != '&')
        {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(';', i);
        if (semi == tu_string::npos || semi - i > 12)
        {
            out += s[i];
            continue;
        }
        const tu_string name = s.substr(i + 1, semi - i - 1);
        static const std::pair<const char*, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto& [entity, c] : kNamed)
            if (name == entity)
            {
                out += c;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#')
        {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const char* digits = name.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            const unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
            if (*digits && end && *end == 0 && code > 0 && code <= 0x10FFFF)
            {
                append_utf8(out, static_cast<uint32_t>(code));
                done = true;
            }
        }
        if (!done)
        {
            out += s[i];
            continue;
        }
        i = semi;
    }
    return out;
}

class xml_reader
{
public:
    xml_reader(const tu_string& text, bool ignore_white, xml_document_data* out)
        : m_text(text), m_ignore_white(ignore_white), m_out(out)
    {
    }

    void run()
    {
        while (m_pos < m_text.size() && m_out->m_status == XML_OK)
        {
            if (m_text[m_pos] == '<')
                markup();
            else
                text();
        }
        if (m_out->m_status == XML_OK && !m_open.empty())
            m_out->m_status = XML_END_TAG_MISSING;
    }

private:
    array<xml_node_data>& children()
    {
        return m_open.empty() ? m_out->m_children : m_open.back()->m_children;
    }

    bool add(xml_node_data node, xml_node_data** added)
    {
        if (++m_nodes > kMaxXmlNodes)
        {
            m_out->m_status = XML_OUT_OF_MEMORY;
            return false;
        }
        // The open elements point into their parents' arrays: only the
        // innermost array grows, so those pointers stay valid.
        children().push_back(std::move(node));
        if (added)
            *added = &children().back();
        return true;
    }

    void add_text(const tu_string& raw, bool decode)
    {
        if (raw.empty() || (m_ignore_white && only_white(raw)))
            return;
        xml_node_data node;
        node.m_type = xml_node_data::TEXT;
        node.m_value = decode ? decode_entities(raw) : raw;
        add(std::move(node), nullptr);
    }

    void text()
    {
        const size_t lt = m_text.find('<', m_pos);
        const size_t end = lt == tu_string::npos ? m_text.size() : lt;
        add_text(m_text.substr(m_pos, end - m_pos), true);
        m_pos = end;
    }

    // Text from m_pos to the closing marker (which is skipped); false with
    // status when it never comes.
    bool until(const char* marker, int status, tu_string* inside, size_t skip)
    {
        const size_t end = m_text.find(marker, m_pos + skip);
        if (end == tu_string::npos)
        {
            m_out->m_status = status;
            return false;
        }
        *inside = m_text.substr(m_pos, end + std::strlen(marker) - m_pos);
        m_pos = end + std::strlen(marker);
        return true;
    }

    void markup()
    {
        tu_string inside;
        if (m_text.compare(m_pos, 4, "<!--") == 0)
        {
            until("-->", XML_COMMENT_UNTERMINATED, &inside, 4);
            return;
        }
        if (m_text.compare(m_pos, 9, "<![CDATA[") == 0)
        {
            if (until("]]>", XML_CDATA_UNTERMINATED, &inside, 9))
                add_text(inside.substr(9, inside.size() - 12), false);
            return;
        }
        if (m_text.compare(m_pos, 9, "<!DOCTYPE") == 0)
        {
            if (until(">", XML_DOCTYPE_UNTERMINATED, &inside, 9))
                m_out->m_doctype = inside;
            return;
        }
        if (m_text.compare(m_pos, 2, "<?") == 0)
        {
            if (until("?>", XML_DECL_UNTERMINATED, &inside, 2) && inside.compare(0, 5, "<?xml") == 0)
                m_out->m_xml_decl = inside;
            return;
        }
        if (m_text.compare(m_pos, 2, "</") == 0)
        {
            end_tag();
            return;
        }
        start_tag();
    }

    tu_string name()
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !is_white(m_text[m_pos]) && m_text[m_pos] != '>' &&
               m_text[m_pos] != '/' && m_text[m_pos] != '=')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    void skip_white()
    {
        while (m_pos < m_text.size() && is_white(m_text[m_pos]))
            ++m_pos;
    }

    void end_tag()
    {
        m_pos += 2;
        const tu_string n = name();
        skip_white();
        if (m_pos >= m_text.size() || m_text[m_pos] != '>')
        {
            m_out->m_status = XML_ELEMENT_MALFORMED;
            return;
        }
        ++m_pos;
        if (m_open.empty())
        {
            m_out->m_status = XML_START_TAG_MISSING;
            return;
        }
        if (m_open.back()->m_name != n)
        {
            m_out->m_status = XML_END_TAG_MISSING;
            return;
        }
        m_open.pop_back();
    }

    void start_tag()
    {
        ++m_pos;
        xml_node_data node;
        node.m_name = name();
        if (node.m_name.empty())
        {
            m_out->m_status = XML_ELEMENT_MALFORMED;
            return;
        }
        for (;;)
        {
            skip_white();
            if (m_pos >= m_text.size())
            {
                m_out->m_status = XML_ELEMENT_MALFORMED;
                return;
            }
            const char c = m_text[m_pos];
            if (c == '>' || c == '/')
                break;
            tu_string attribute = name();
            skip_white();
            if (attribute.empty() || m_pos >= m_text.size() || m_text[m_pos] != '=')
            {
                m_out->m_status = XML_ELEMENT_MALFORMED;
                return;
            }
            ++m_pos;
            skip_white();
            const char quote = m_pos < m_text.size() ? m_text[m_pos] : 0;
            if (quote != '"' && quote != '\'')
            {
                m_out->m_status = XML_ELEMENT_MALFORMED;
                return;
            }
            const size_t close = m_text.find(quote, m_pos + 1);
            if (close == tu_string::npos)
            {
                m_out->m_status = XML_ATTRIBUTE_UNTERMINATED;
                return;
            }
            node.m_attributes.emplace_back(std::move(attribute),
                                           decode_entities(m_text.substr(m_pos + 1, close - m_pos - 1)));
            m_pos = close + 1;
        }
        const bool empty = m_text[m_pos] == '/';
        if (empty && (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != '>'))
        {
            m_out->m_status = XML_ELEMENT_MALFORMED;
            return;
        }
        m_pos += empty ? 2 : 1;
        xml_node_data* added = nullptr;
        if (!add(std::move(node), &added) || empty)
            return;
        if (static_cast<int>(m_open.size()) >= kMaxXmlDepth)
        {
            m_out->m_status = XML_OUT_OF_MEMORY;
            return;
        }
        m_open.push_back(added);
    }

    const tu_string& m_text;
    bool m_ignore_white;
    xml_document_data* m_out;
    size_t m_pos = 0;
    size_t m_nodes = 0;
    array<xml_node_data*> m_open; // the elements not yet closed, outermost first
};
} // namespace

void parse_xml(const tu_string& text, bool ignore_white, xml_document_data* out)
{
    *out = xml_document_data();
    xml_reader(text, ignore_white, out).run();
}

tu_string xml_escape(const tu_string& text)
{
    tu_string out;
    for (const char c : text)
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    return out;
}

} // namespace gameswf
