// XMLNode and XML: trees of element and text nodes that scripts parse
// (parseXML, new XML(text), XML.load of a file of the asset folder), walk
// (firstChild, childNodes, nextSibling, parentNode, attributes, ...), build
// (createElement, createTextNode, appendChild, insertBefore, removeNode,
// cloneNode) and write back as text (toString).
#include "gameswf/action_interpreter.h"
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/builtins/as_loading.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/gc.h"
#include "gameswf/loading/xml_parser.h"

#include <algorithm>

namespace gameswf
{

namespace
{
constexpr int kElement = 1;
constexpr int kText = 3;
constexpr int kMaxDepth = kMaxXmlDepth * 2; // nodes scripts nest are written and cloned this deep

class as_xml_node : public as_object
{
public:
    explicit as_xml_node(as_object* proto) : as_object(proto) {}

    bool get_member(const as_name& name, as_value* out) override;
    bool set_member(const as_name& name, const as_value& value) override;
    void visit_refs(gc_visitor& visitor) override;
    void clear_refs() override;

    as_xml_node* parent() const { return m_parent.get_ptr(); }
    int index_in_parent() const;
    bool is_ancestor_of(const as_xml_node* node) const;
    void remove_from_parent();
    // child goes in before the node at index (the end when index is size).
    void insert(as_xml_node* child, size_t index);
    as_object* attributes();
    void write(tu_string& out, int depth) const;

    int m_type = kElement;
    as_value m_name;  // a string, or null (text nodes, documents)
    as_value m_value; // a string, or null (elements)
    smart_ptr<as_object> m_attributes;
    array<smart_ptr<as_xml_node>> m_children;
    smart_ptr<as_xml_node> m_parent;
    smart_ptr<as_array> m_child_array; // childNodes, filled when read
    bool m_document = false;           // an XML object
};

as_xml_node* node_of(const as_value& v)
{
    return dynamic_cast<as_xml_node*>(v.to_object());
}

as_xml_node* this_node(const fn_call& fn)
{
    return dynamic_cast<as_xml_node*>(fn.this_ptr());
}

as_value value_of(as_xml_node* n)
{
    return n ? as_value(static_cast<as_object*>(n)) : as_value::null_value();
}

int as_xml_node::index_in_parent() const
{
    if (!m_parent)
        return -1;
    for (size_t i = 0; i < m_parent->m_children.size(); ++i)
        if (m_parent->m_children[i] == this)
            return static_cast<int>(i);
    return -1;
}

bool as_xml_node::is_ancestor_of(const as_xml_node* node) const
{
    int steps = 0;
    for (const as_xml_node* p = node; p && steps <= kMaxDepth * 4; p = p->parent(), ++steps)
        if (p == this)
            return true;
    return false;
}

void as_xml_node::remove_from_parent()
{
    smart_ptr<as_xml_node> hold(this);
    const int i = index_in_parent();
    if (i >= 0)
        m_parent->m_children.erase(m_parent->m_children.begin() + i);
    m_parent = nullptr;
}

void as_xml_node::insert(as_xml_node* child, size_t index)
{
    smart_ptr<as_xml_node> hold(child);
    child->remove_from_parent();
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<long>(index), smart_ptr<as_xml_node>(child));
    child->m_parent = this;
}

as_object* as_xml_node::attributes()
{
    if (!m_attributes)
    {
        as_global* g = get_current_global();
        m_attributes = new as_object(g ? g->get_object_proto() : nullptr);
    }
    return m_attributes.get_ptr();
}

void as_xml_node::write(tu_string& out, int depth) const
{
    if (depth > kMaxDepth)
        return;
    if (m_type == kText)
    {
        out += xml_escape(m_value.is_string() ? m_value.get_string() : m_value.to_string());
        return;
    }
    const bool named = m_name.is_string() && !m_name.get_string().empty();
    if (named)
    {
        out += "<" + m_name.get_string();
        if (m_attributes)
        {
            // Attributes in the order they were given (for..in gives the newest first).
            array<tu_string> names;
            m_attributes->enumerate(names);
            for (size_t i = names.size(); i-- > 0;)
            {
                as_value v;
                m_attributes->get_member(names[i], &v);
                out += " " + names[i] + "=\"" + xml_escape(v.to_string()) + "\"";
            }
        }
        if (m_children.empty())
        {
            out += " />";
            return;
        }
        out += ">";
    }
    for (const auto& child : m_children)
        child->write(out, depth + 1);
    if (named)
        out += "</" + m_name.get_string() + ">";
}

bool as_xml_node::get_member(const as_name& name, as_value* out)
{
    if (name.empty())
        return as_object::get_member(name, out);
    const char c = name[0];
    if (c == 'n' || c == 'a' || c == 'c' || c == 'f' || c == 'l' || c == 'p')
    {
        if (name == "nodeType")
            *out = as_value(m_type);
        else if (name == "nodeName")
            *out = m_name;
        else if (name == "nodeValue")
            *out = m_value;
        else if (name == "attributes")
            *out = as_value(attributes());
        else if (name == "childNodes")
        {
            if (!m_child_array)
                m_child_array = new_array();
            m_child_array->elements().clear();
            for (const auto& child : m_children)
                m_child_array->push(as_value(static_cast<as_object*>(child.get_ptr())));
            *out = as_value(static_cast<as_object*>(m_child_array.get_ptr()));
        }
        else if (name == "firstChild")
            *out = value_of(m_children.empty() ? nullptr : m_children.front().get_ptr());
        else if (name == "lastChild")
            *out = value_of(m_children.empty() ? nullptr : m_children.back().get_ptr());
        else if (name == "nextSibling" || name == "previousSibling")
        {
            const int i = index_in_parent();
            const int j = name[0] == 'n' ? i + 1 : i - 1;
            *out = value_of(i >= 0 && j >= 0 && j < static_cast<int>(m_parent->m_children.size())
                                ? m_parent->m_children[static_cast<size_t>(j)].get_ptr()
                                : nullptr);
        }
        else if (name == "parentNode")
            *out = value_of(m_parent.get_ptr());
        else if (name == "localName" || name == "prefix")
        {
            if (!m_name.is_string())
            {
                *out = as_value::null_value();
                return true;
            }
            const tu_string& full = m_name.get_string();
            const size_t colon = full.find(':');
            *out = name == "localName"
                       ? as_value(colon == tu_string::npos ? full : full.substr(colon + 1))
                       : as_value(colon == tu_string::npos ? tu_string() : full.substr(0, colon));
        }
        else
            return as_object::get_member(name, out);
        return true;
    }
    return as_object::get_member(name, out);
}

bool as_xml_node::set_member(const as_name& name, const as_value& value)
{
    if (name == "nodeName")
    {
        if (m_type == kElement)
            m_name = value.is_null() || value.is_undefined() ? as_value::null_value()
                                                             : as_value(value.to_string());
        return true;
    }
    if (name == "nodeValue")
    {
        if (m_type == kText)
            m_value = value.is_null() || value.is_undefined() ? as_value::null_value()
                                                              : as_value(value.to_string());
        return true;
    }
    if (name == "attributes")
    {
        if (as_object* o = value.to_object())
            m_attributes = o;
        return true;
    }
    if (name == "nodeType" || name == "childNodes" || name == "firstChild" || name == "lastChild" ||
        name == "nextSibling" || name == "previousSibling" || name == "parentNode")
        return false; // read-only
    return as_object::set_member(name, value);
}

void as_xml_node::visit_refs(gc_visitor& visitor)
{
    as_object::visit_refs(visitor);
    if (m_attributes)
        visitor.visit(m_attributes.get_ptr());
    for (const auto& child : m_children)
        visitor.visit(child.get_ptr());
    if (m_parent)
        visitor.visit(m_parent.get_ptr());
    if (m_child_array)
        visitor.visit(m_child_array.get_ptr());
}

void as_xml_node::clear_refs()
{
    as_object::clear_refs();
    smart_ptr<as_object> attributes = std::move(m_attributes);
    array<smart_ptr<as_xml_node>> children;
    children.swap(m_children);
    smart_ptr<as_xml_node> parent = std::move(m_parent);
    smart_ptr<as_array> child_array = std::move(m_child_array);
    m_attributes = nullptr;
    m_parent = nullptr;
    m_child_array = nullptr;
}

as_object* make_node(as_object* proto)
{
    return new as_xml_node(proto);
}

smart_ptr<as_xml_node> new_node(int type, const tu_string& text)
{
    as_global* g = get_current_global();
    smart_ptr<as_xml_node> n = new as_xml_node(g ? g->get_builtin_proto(PROTO_XML_NODE) : nullptr);
    n->m_type = type == kText ? kText : kElement;
    if (n->m_type == kText)
    {
        n->m_name = as_value::null_value();
        n->m_value = as_value(text);
    }
    else
    {
        n->m_name = as_value(text);
        n->m_value = as_value::null_value();
    }
    return n;
}

// The nodes of parsed data as children of into.
void build(as_xml_node* into, const array<xml_node_data>& nodes)
{
    // Depth first without recursion: (node data list, parent) pairs.
    array<std::pair<const array<xml_node_data>*, as_xml_node*>> todo;
    todo.emplace_back(&nodes, into);
    while (!todo.empty())
    {
        const auto [list, parent] = todo.back();
        todo.pop_back();
        for (const xml_node_data& d : *list)
        {
            smart_ptr<as_xml_node> n =
                new_node(d.m_type, d.m_type == xml_node_data::TEXT ? d.m_value : d.m_name);
            if (!d.m_attributes.empty())
                for (const auto& [name, value] : d.m_attributes)
                    n->attributes()->set_member(name, as_value(value));
            parent->insert(n.get_ptr(), parent->m_children.size());
            if (!d.m_children.empty())
                todo.emplace_back(&d.m_children, n.get_ptr());
        }
    }
}

void parse_into(as_xml_node* doc, const tu_string& text)
{
    while (!doc->m_children.empty())
        doc->m_children.back()->remove_from_parent();
    as_value ignore;
    const bool ignore_white = doc->get_member("ignoreWhite", &ignore) && ignore.to_bool();
    xml_document_data data;
    parse_xml(text, ignore_white, &data);
    build(doc, data.m_children);
    doc->set_own("status", as_value(data.m_status), PROP_DONT_ENUM);
    doc->set_own("xmlDecl", data.m_xml_decl.empty() ? as_value() : as_value(data.m_xml_decl), PROP_DONT_ENUM);
    doc->set_own("docTypeDecl", data.m_doctype.empty() ? as_value() : as_value(data.m_doctype),
                 PROP_DONT_ENUM);
}

// ---- XMLNode ----

void node_ctor(const fn_call& fn)
{
    as_xml_node* n = this_node(fn);
    if (!n)
        return;
    n->m_type = fn.arg(0).to_number() == kText ? kText : kElement;
    const as_value text = fn.nargs() > 1 && !fn.arg(1).is_undefined() ? as_value(fn.arg(1).to_string())
                                                                      : as_value::null_value();
    if (n->m_type == kText)
    {
        n->m_value = text;
        n->m_name = as_value::null_value();
    }
    else
    {
        n->m_name = text;
        n->m_value = as_value::null_value();
    }
}

void node_append_child(const fn_call& fn)
{
    as_xml_node *n = this_node(fn), *child = node_of(fn.arg(0));
    if (n && child && !child->is_ancestor_of(n))
        n->insert(child, n->m_children.size());
}

void node_insert_before(const fn_call& fn)
{
    as_xml_node *n = this_node(fn), *child = node_of(fn.arg(0)), *before = node_of(fn.arg(1));
    if (!n || !child || !before || before->parent() != n || child == before || child->is_ancestor_of(n))
        return;
    smart_ptr<as_xml_node> hold(child);
    child->remove_from_parent();
    n->insert(child, static_cast<size_t>(before->index_in_parent()));
}

void node_remove(const fn_call& fn)
{
    if (as_xml_node* n = this_node(fn))
        n->remove_from_parent();
}

smart_ptr<as_xml_node> clone(const as_xml_node& n, bool deep, int depth)
{
    smart_ptr<as_xml_node> copy = new as_xml_node(n.get_proto());
    copy->m_type = n.m_type;
    copy->m_name = n.m_name;
    copy->m_value = n.m_value;
    if (n.m_attributes)
    {
        array<tu_string> names;
        n.m_attributes->enumerate(names);
        for (size_t i = names.size(); i-- > 0;)
        {
            as_value v;
            n.m_attributes->get_member(names[i], &v);
            copy->attributes()->set_member(names[i], v);
        }
    }
    if (deep && depth < kMaxDepth)
        for (const auto& child : n.m_children)
            copy->insert(clone(*child, true, depth + 1).get_ptr(), copy->m_children.size());
    return copy;
}

void node_clone(const fn_call& fn)
{
    if (as_xml_node* n = this_node(fn))
        fn.result(as_value(static_cast<as_object*>(clone(*n, fn.arg(0).to_bool(), 0).get_ptr())));
}

void node_has_children(const fn_call& fn)
{
    as_xml_node* n = this_node(fn);
    fn.result(as_value(n && !n->m_children.empty()));
}

void node_to_string(const fn_call& fn)
{
    as_xml_node* n = this_node(fn);
    if (!n)
        return;
    tu_string out;
    if (n->m_document)
    {
        as_value decl;
        if (n->get_member("xmlDecl", &decl) && decl.is_string())
            out += decl.get_string();
        if (n->get_member("docTypeDecl", &decl) && decl.is_string())
            out += decl.get_string();
    }
    n->write(out, 0);
    fn.result(as_value(out));
}

// The namespace URI a prefix stands for: the xmlns[:prefix] attribute of
// the nearest node that declares it.
void node_namespace_for_prefix(const fn_call& fn)
{
    const tu_string prefix = fn.arg(0).to_string();
    const tu_string attribute = prefix.empty() ? tu_string("xmlns") : "xmlns:" + prefix;
    int steps = 0;
    for (as_xml_node* n = this_node(fn); n && steps <= kMaxDepth; n = n->parent(), ++steps)
    {
        as_value v;
        if (n->m_attributes && n->m_attributes->get_member(attribute, &v) && !v.is_undefined())
        {
            fn.result(as_value(v.to_string()));
            return;
        }
    }
    fn.result(as_value::null_value());
}

void node_prefix_for_namespace(const fn_call& fn)
{
    const tu_string uri = fn.arg(0).to_string();
    int steps = 0;
    for (as_xml_node* n = this_node(fn); n && steps <= kMaxDepth; n = n->parent(), ++steps)
    {
        if (!n->m_attributes)
            continue;
        array<tu_string> names;
        n->m_attributes->enumerate(names);
        for (const tu_string& name : names)
        {
            as_value v;
            if (name.compare(0, 5, "xmlns") == 0 && n->m_attributes->get_member(name, &v) &&
                v.to_string() == uri)
            {
                fn.result(as_value(name.size() > 6 ? name.substr(6) : tu_string()));
                return;
            }
        }
    }
    fn.result(as_value::null_value());
}

// ---- XML ----

void xml_ctor(const fn_call& fn)
{
    as_xml_node* doc = this_node(fn);
    if (!doc)
        return;
    doc->m_document = true;
    doc->m_name = as_value::null_value();
    doc->m_value = as_value::null_value();
    if (fn.nargs() > 0 && !fn.arg(0).is_undefined() && !fn.arg(0).is_null())
        parse_into(doc, fn.arg(0).to_string());
}

void xml_parse(const fn_call& fn)
{
    if (as_xml_node* doc = this_node(fn))
        parse_into(doc, fn.arg(0).to_string());
}

void xml_create_element(const fn_call& fn)
{
    fn.result(as_value(static_cast<as_object*>(new_node(kElement, fn.arg(0).to_string()).get_ptr())));
}

void xml_create_text_node(const fn_call& fn)
{
    fn.result(as_value(static_cast<as_object*>(new_node(kText, fn.arg(0).to_string()).get_ptr())));
}

void xml_load(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o || fn.nargs() < 1)
    {
        fn.result(as_value(false));
        return;
    }
    o->set_own("loaded", as_value(false), PROP_DONT_ENUM);
    fn.result(as_value(request_text_load(o, fn.arg(0).to_string())));
}

void xml_on_data(const fn_call& fn)
{
    // The default: the text parsed into the tree, then onLoad(success).
    as_xml_node* doc = this_node(fn);
    if (!doc)
        return;
    const bool success = !fn.arg(0).is_undefined();
    if (success)
        parse_into(doc, fn.arg(0).to_string());
    doc->set_own("loaded", as_value(success), PROP_DONT_ENUM);
    const as_value arg(success);
    as_value result;
    action_interpreter::call_method(doc, "onLoad", &arg, 1, &result);
}

void xml_send_and_load(const fn_call& fn)
{
    // Nothing can be sent: the target document hears onData(undefined).
    as_object* target = fn.arg(1).to_object();
    as_global* g = get_current_global();
    if (target && g)
    {
        as_global::timer t;
        t.m_function = as_value(target);
        t.m_method = "onData";
        t.m_args.push_back(as_value());
        t.m_once = true;
        t.m_interval = 0;
        g->add_timer(std::move(t));
    }
    fn.result(as_value(false));
}

void answer_false(const fn_call& fn)
{
    fn.result(as_value(false));
}

void nothing(const fn_call&) {}
} // namespace

void init_xml_classes(as_global& g)
{
    g.add_class("XMLNode", node_ctor, make_node, PROTO_XML_NODE);
    as_object* node = g.get_builtin_proto(PROTO_XML_NODE);
    struct method
    {
        const char* name;
        native_function_ptr f;
    };
    const method node_methods[] = {
        {"appendChild", node_append_child},
        {"insertBefore", node_insert_before},
        {"removeNode", node_remove},
        {"cloneNode", node_clone},
        {"hasChildNodes", node_has_children},
        {"toString", node_to_string},
        {"getNamespaceForPrefix", node_namespace_for_prefix},
        {"getPrefixForNamespace", node_prefix_for_namespace},
    };
    for (const method& m : node_methods)
        g.add_function(node, m.name, m.f);

    g.add_class("XML", xml_ctor, make_node, PROTO_XML, node);
    as_object* xml = g.get_builtin_proto(PROTO_XML);
    const method xml_methods[] = {
        {"parseXML", xml_parse},
        {"createElement", xml_create_element},
        {"createTextNode", xml_create_text_node},
        {"load", xml_load},
        {"onData", xml_on_data},
        {"sendAndLoad", xml_send_and_load},
        {"send", answer_false},
        {"addRequestHeader", nothing},
        {"getBytesLoaded", loaded_bytes},
        {"getBytesTotal", loaded_bytes},
    };
    for (const method& m : xml_methods)
        g.add_function(xml, m.name, m.f);
    xml->set_own("ignoreWhite", as_value(false), PROP_DONT_ENUM);
    xml->set_own("loaded", as_value(), PROP_DONT_ENUM);
    xml->set_own("status", as_value(0), PROP_DONT_ENUM);
    xml->set_own("contentType", as_value("application/x-www-form-urlencoded"), PROP_DONT_ENUM);
}

} // namespace gameswf
