#include "lib/Orvalt/src/Online/Common/OrvaltStyleMgr.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/SplitFields.h"


using orvalt_internal::CopyField;
using orvalt_internal::FieldInt;
using orvalt_internal::SplitFields;

OrvaltStyleMgr* OrvaltStyleMgr::m_instance = nullptr;

namespace
{
// A record as the parser reads it: at most kRecordSize - 1 characters.
std::string_view Record(std::string_view field)
{
    return field.substr(0, OrvaltStyleMgr::kRecordSize - 1);
}

// The count a list reply announces, held to the records it holds and to cap.
size_t HeldCount(int announced, const SplitFields& fields, int cap, int fid)
{
    const size_t count = orvalt_internal::HeldRecordCount(announced, fields, static_cast<size_t>(cap));
    if (announced > 0 && count < static_cast<size_t>(announced))
        QV_DEBUG_OUT("OrvaltStyleMgr: fid %d reply counts %d records, %d kept\n", fid, announced,
                     static_cast<int>(count));
    return count;
}
} // namespace

OrvaltStyleMgr* OrvaltStyleMgr::GetInstance()
{
    if (!m_instance)
        m_instance = new OrvaltStyleMgr();
    return m_instance;
}

void OrvaltStyleMgr::ForceDestroy()
{
    delete m_instance;
    m_instance = nullptr;
}

OrvaltStyleMgr::OrvaltStyleMgr()
{
    LoadConfig();
    CreateRequester();
}

OrvaltStyleMgr::~OrvaltStyleMgr()
{
    clearStyleList();
}

int OrvaltStyleMgr::sendGetStyleList(const char* cv, const char* la)
{
    OrvaltRequestText text(OrvaltFid::sendGetStyleList, GetGGI(), GetUID());
    text.Add("cv", cv).Add("la", la);
    return SendRequestByGet(text);
}

int OrvaltStyleMgr::SendAboutStyle(int fid, int index)
{
    if (index < 0 || index >= m_nStyleCount)
        return 0;
    m_nCurrentStyle = index;
    OrvaltRequestText text(fid, GetGGI(), GetUID());
    text.Add("si", m_styles[static_cast<size_t>(index)].id);
    return SendRequestByGet(text);
}

int OrvaltStyleMgr::sendGetStyleContent(int index)
{
    return SendAboutStyle(OrvaltFid::sendGetStyleContent, index);
}

int OrvaltStyleMgr::sendGetStyleGZFile(int index)
{
    return SendAboutStyle(OrvaltFid::sendGetStyleGZFile, index);
}

OrvaltStyleMgr::_style* OrvaltStyleMgr::getCurrentStyle()
{
    if (m_nCurrentStyle < 0 || m_nCurrentStyle >= m_nStyleCount)
        return nullptr;
    return &m_styles[static_cast<size_t>(m_nCurrentStyle)];
}

const OrvaltStyleMgr::_style* OrvaltStyleMgr::getStyle(int i) const
{
    return i >= 0 && i < m_nStyleCount ? &m_styles[static_cast<size_t>(i)] : nullptr;
}

void OrvaltStyleMgr::clearStyleList()
{
    m_styles.clear();
    m_styles.shrink_to_fit();
    m_nStyleCount = 0;
    m_nCurrentStyle = -1;
}

void OrvaltStyleMgr::OnUpdateSuccess(int fid)
{
    const char* text = m_pCursor;
    const size_t length = text ? static_cast<size_t>(m_pCursorEnd - text) : 0;
    if (fid == OrvaltFid::sendGetStyleList)
        processStyleList(text, length);
    else if (fid == OrvaltFid::sendGetStyleContent)
        processStyleContent(text, length);
    else if (fid == OrvaltFid::sendGetStyleGZFile)
        processStyleGZFile(text, length);
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

void OrvaltStyleMgr::processStyleList(const char* text, size_t length)
{
    clearStyleList();
    const SplitFields fields(text, length, '|', 1 + kMaxStyles);
    const size_t count = HeldCount(FieldInt(fields[0]), fields, kMaxStyles, OrvaltFid::sendGetStyleList);
    m_styles.resize(count);
    for (size_t j = 0; j < count; ++j)
    {
        const SplitFields record(Record(fields[j + 1]), '^', 5);
        _style& style = m_styles[j];
        style.id = FieldInt(record[0]);
        CopyField(record[1], style.text1);
        CopyField(record[2], style.text2);
        CopyField(record[3], style.text3);
        CopyField(record[4], style.text4);
    }
    m_nStyleCount = static_cast<int>(count);
}

void OrvaltStyleMgr::processStyleContent(const char* text, size_t length)
{
    _style* style = getCurrentStyle();
    if (!style)
        return;
    const SplitFields fields(text, length, '|', 1 + kMaxContents);
    const size_t count = HeldCount(FieldInt(fields[0]), fields, kMaxContents, OrvaltFid::sendGetStyleContent);
    if (count == 0)
        return;
    style->contents.assign(count, _styleContent());
    for (size_t i = 0; i < count; ++i)
    {
        const SplitFields record(Record(fields[i + 1]), '^', 4);
        _styleContent& content = style->contents[i];
        CopyField(record[0], content.text);
        content.value = FieldInt(record[1]);
        CopyField(record[2], content.text2);
        CopyField(record[3], content.text3);
    }
    style->contentCount = static_cast<int>(count);
}

void OrvaltStyleMgr::processStyleGZFile(const char* text, size_t length)
{
    _style* style = getCurrentStyle();
    if (!style)
        return;
    // The record ends at its "|" (the reply's field end).
    const SplitFields record(text, length, '|', 1);
    const SplitFields fields(record[0], '^', 4);
    CopyField(fields[3], style->package);
}
