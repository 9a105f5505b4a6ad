#include "lib/Orvalt/src/Online/Common/OrvaltYoutube.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/SSEncDec.h"
#include "lib/Orvalt/src/Online/Common/internal/SplitFields.h"

#include <zlib.h>

#include <cstring>
#include <exception>

using orvalt_internal::SplitFields;

namespace
{
constexpr size_t kLengthBytes = 4;

int ZlibCompress(unsigned char* dest, unsigned long* destLength, const unsigned char* source,
                 unsigned long sourceLength)
{
    uLongf out = *destLength;
    const int result = compress(dest, &out, source, sourceLength);
    *destLength = out;
    return result;
}

OrvaltYoutube::CompressFunction g_compress = ZlibCompress;

// A video id is a plain name: it becomes the multipart file name.
bool IsPlainId(std::string_view id)
{
    if (id.empty() || id.size() > static_cast<size_t>(OrvaltYoutube::kMaxVideoIdLength))
        return false;
    for (const char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}
} // namespace

OrvaltYoutube::OrvaltYoutube()
{
    LoadConfig();
    CreateRequester();
}

OrvaltYoutube::~OrvaltYoutube() = default;

void OrvaltYoutube::SetCompressFunction(CompressFunction function)
{
    g_compress = function ? function : ZlibCompress;
}

int OrvaltYoutube::SendVideoByPost(char* request, char* data, int& length, char* fileName)
{
    const int fid = request ? QV_API_ATOI(request + (std::strncmp(request, "f|", 2) == 0 ? 2 : 0)) : -1;
    if (!request || !m_pHttp || !m_pServiceURL)
        return Refuse(fid, true, "no request or no service URL");
    std::vector<char> query = BlobQuery(request);
    const int sent = m_pHttp->sendVideoByPost(m_pServiceURL, query.data(), data, length, fileName);
    OrvaltWipe(query.data(), query.size());
    if (!sent)
        return Refuse(fid, true, "upload does not fit");
    m_enable = 1;
    m_pCursor = nullptr;
    m_pCursorEnd = nullptr;
    m_nPendingFid = -1;
    m_nRequestTime = 0;
    QV_DEBUG_OUT("OrvaltYoutube::SendVideoByPost(): fid %d, %d bytes\n", fid, length);
    return 1;
}

int OrvaltYoutube::sendCheckReplayVideoAvailable()
{
    OrvaltRequestText text(OrvaltFid::sendCheckReplayVideoAvailable, GetGGI(), GetUID());
    return SendRequestByGet(text);
}

char* OrvaltYoutube::ScramblePassword(const char* password, const char* user)
{
    const size_t n = user ? std::strlen(user) : 0;
    if (!password || n == 0)
        return nullptr;
    const size_t length = std::strlen(password);
    std::vector<unsigned char> scrambled(password, password + length);
    for (size_t i = 0; i < length; ++i)
        scrambled[i] = static_cast<unsigned char>(scrambled[i] ^ static_cast<unsigned char>(user[i % n]));
    char* blob = SSEncDec_ByteArray2Blob(scrambled.data(), static_cast<int>(length));
    OrvaltWipe(scrambled.data(), scrambled.size());
    return blob;
}

int OrvaltYoutube::sendAddVideoInfo(const char* user, const char* password, const char* l, const char* vc, bool p,
                                    bool scramble, const char* v)
{
    const int fid = OrvaltFid::sendAddVideoInfo;
    if (!user || !password || !l || !vc)
        return Refuse(fid, false, "account, l or vc missing");
    if (scramble && user[0] == '\0')
        return Refuse(fid, false, "no user name to scramble with");
    char* scrambled = scramble ? ScramblePassword(password, user) : nullptr;
    OrvaltRequestText text(fid, GetGGI(), GetUID());
    text.Add("gu", user).Add("gp", scramble ? scrambled : password).Add("l", l).Add("vc", vc).Add("p", p ? 1 : 0);
    if (scramble)
        text.Add("pt", 1);
    if (v)
        text.Add("v", v);
    if (scrambled)
    {
        OrvaltWipe(scrambled, std::strlen(scrambled));
        delete[] scrambled;
    }
    return SendRequestByGet(text);
}

int OrvaltYoutube::MakeUploadBody(const unsigned char* data, int length, std::vector<unsigned char>* body)
{
    const unsigned long sourceLength = static_cast<unsigned long>(length);
    unsigned long compressedLength = compressBound(sourceLength);
    try
    {
        body->assign(kLengthBytes + compressedLength, 0);
    }
    catch (const std::exception&) // bad_alloc, or a size past what a vector holds
    {
        return kNoMemory;
    }
    const uint32_t n = static_cast<uint32_t>(length);
    (*body)[0] = static_cast<unsigned char>(n >> 24);
    (*body)[1] = static_cast<unsigned char>(n >> 16);
    (*body)[2] = static_cast<unsigned char>(n >> 8);
    (*body)[3] = static_cast<unsigned char>(n);
    const int result = g_compress(body->data() + kLengthBytes, &compressedLength, data, sourceLength);
    if (result != Z_OK)
    {
        body->clear();
        return result == Z_MEM_ERROR ? kNoMemory : kCompressFailed;
    }
    body->resize(kLengthBytes + compressedLength);
    return 0;
}

int OrvaltYoutube::sendAddVideoData(const char* data, int length)
{
    const int fid = OrvaltFid::sendAddVideoData;
    if (!data || length <= 0 || !m_videoId.Get())
        return Refuse(fid, true, "video bytes or video id missing");
    std::vector<unsigned char> body;
    const int made = MakeUploadBody(reinterpret_cast<const unsigned char*>(data), length, &body);
    if (made != 0)
    {
        QV_DEBUG_OUT("OrvaltYoutube::sendAddVideoData(): compression failed (%d)\n", made);
        Cancel();
        NotifyFailure(fid, made);
        return 0;
    }
    OrvaltRequestText text(fid, GetGGI(), GetUID());
    text.Add("vid", m_videoId.Get());
    if (!text.IsValid())
        return Refuse(fid, true, text.Reason());
    std::vector<char> request(text.GetText(), text.GetText() + text.GetLength() + 1);
    std::vector<char> name(m_videoId.Get(), m_videoId.Get() + std::strlen(m_videoId.Get()) + 1);
    int bodyLength = static_cast<int>(body.size());
    const int sent =
        SendVideoByPost(request.data(), reinterpret_cast<char*>(body.data()), bodyLength, name.data());
    OrvaltWipe(request.data(), request.size());
    return sent;
}

void OrvaltYoutube::OnUpdateSuccess(int fid)
{
    if (fid == OrvaltFid::sendAddVideoInfo)
    {
        m_videoId.Clear();
        const char* text = m_pCursor;
        const size_t length = text ? static_cast<size_t>(m_pCursorEnd - text) : 0;
        const SplitFields fields(text, length, '|', 2);
        if (fields.Is(0, "vid"))
        {
            if (IsPlainId(fields[1]))
                m_videoId.Set(fields[1].data(), fields[1].size());
            else
                QV_DEBUG_OUT("OrvaltYoutube: the video id of %d characters is no plain id, not kept\n",
                             static_cast<int>(fields[1].size()));
        }
    }
    OrvaltWebComponent::OnUpdateSuccess(fid);
}
