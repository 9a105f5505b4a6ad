#include "lib/SlimXml/XmlDocument.h"

#include "app/AppLog.h"

#include <expat.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace slim
{

// Turns expat's callbacks into the tree, counting against the caps. The first
// cap broken stops the parser and is kept as the refusal's cause.
struct XmlDocument::Builder
{
    XML_Parser parser = nullptr;
    std::vector<XmlNode*> open; // the document, then each element not yet closed
    size_t nodes = 0;
    size_t textBytes = 0;
    const char* refusal = nullptr; // a literal

    void Refuse(const char* why)
    {
        if (refusal)
            return;
        refusal = why;
        XML_StopParser(parser, XML_FALSE);
    }

    static void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** /*attributes*/)
    {
        Builder& b = *static_cast<Builder*>(user);
        if (b.refusal)
            return;
        if (b.open.size() > kMaxDepth)
            return b.Refuse("elements nested too deep");
        if (++b.nodes > kMaxNodes)
            return b.Refuse("too many elements");
        b.open.back()->m_children.push_back(std::make_unique<XmlNode>(name));
        b.open.push_back(b.open.back()->m_children.back().get());
    }

    static void XMLCALL OnEnd(void* user, const XML_Char* /*name*/)
    {
        Builder& b = *static_cast<Builder*>(user);
        if (!b.refusal && b.open.size() > 1)
            b.open.pop_back();
    }

    static void XMLCALL OnText(void* user, const XML_Char* text, int length)
    {
        Builder& b = *static_cast<Builder*>(user);
        if (b.refusal || length <= 0)
            return;
        b.textBytes += static_cast<size_t>(length);
        if (b.textBytes > kMaxTextBytes)
            return b.Refuse("too much text");
        // Character data outside the root element is only blanks; it is not kept.
        if (b.open.size() > 1)
            b.open.back()->m_text.append(text, static_cast<size_t>(length));
    }
};

void XmlDocument::Clear()
{
    m_children.clear();
    m_text.clear();
}

bool XmlDocument::Parse(const char* text, size_t length)
{
    Clear();
    if (!text || length == 0)
    {
        appDebugLog(kLogTag, "XML document refused: no text");
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
    {
        appDebugLog(kLogTag, "XML document refused: no parser");
        return false;
    }
    Builder builder;
    builder.parser = parser;
    builder.open.push_back(this);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, &Builder::OnStart, &Builder::OnEnd);
    XML_SetCharacterDataHandler(parser, &Builder::OnText);
    // Never read anything from outside the text (also expat's default).
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    constexpr size_t kChunk = 1 << 20;
    XML_Status status = XML_STATUS_OK;
    size_t done = 0;
    do
    {
        const size_t part = length - done < kChunk ? length - done : kChunk;
        const bool last = done + part == length;
        status = XML_Parse(parser, text + done, static_cast<int>(part), last ? XML_TRUE : XML_FALSE);
        done += part;
    } while (status == XML_STATUS_OK && done < length);

    bool ok = status == XML_STATUS_OK && !builder.refusal;
    if (!ok)
    {
        char line[256];
        if (builder.refusal)
            std::snprintf(line, sizeof(line), "XML document refused: %s", builder.refusal);
        else
            std::snprintf(line, sizeof(line), "XML document refused: %s at line %lu, column %lu",
                          XML_ErrorString(XML_GetErrorCode(parser)),
                          static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                          static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser)));
        appDebugLog(kLogTag, line);
        Clear();
    }
    XML_ParserFree(parser);
    return ok;
}

} // namespace slim
