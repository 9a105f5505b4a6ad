/*
 * Asks for a file by GET and sorts the reply by its first one or two bytes, without the usual
 * field grammar. SendDownloadFile checks its arguments and sends; when the reply is in,
 * OnUpdateParse copies it, starts the parser on the part after the status and calls the success or
 * failure handler. The parser's cursor points into that local copy, so it is valid only during
 * those handlers. The constructor must load the configuration first, because the requester is made
 * for the host found there.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltDownload.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/OwnedText.h"

#include <vector>

using orvalt_internal::Given;

OrvaltDownload::OrvaltDownload()
{
    LoadConfig();
    CreateRequester();
}

OrvaltDownload::~OrvaltDownload() = default;

int OrvaltDownload::LoadConfig()
{
    LoadConfigFrom(OrvaltSereverConfig::GetOStrelDWURL(), false);
    return 1;
}

int OrvaltDownload::SendDownloadFile(int gameId, const char* user, const char* name)
{
    if (gameId <= 0 || !Given(user) || !Given(name))
        return Refuse(OrvaltFid::SendDownloadFile, false, "game id, user or name missing");
    OrvaltRequestText text(OrvaltFid::SendDownloadFile, static_cast<unsigned int>(gameId), user);
    text.Add("p", name);
    return SendRequestByGet(text);
}

void OrvaltDownload::OnUpdateParse()
{
    const char* reply = m_pHttp ? m_pHttp->GetResponse() : nullptr;
    const int length = m_pHttp ? m_pHttp->GetResponseLen() : 0;
    if (!reply || length <= 0)
    {
        QV_DEBUG_OUT("OrvaltDownload::OnUpdateParse(): empty reply\n");
        NotifyNetworkError();
        return;
    }
    // Our own copy: an observer that sends from its callback drops the reply.
    std::vector<char> held(reply, reply + length);
    // The extra zero is not counted in length. For the two-byte reply "s|" the payload pointer
    // lands on it, with a count of 0.
    held.push_back('\0');
    if (length >= 2 && held[0] == 's' && held[1] == '|')
    {
        // For "s|abc" (length 5) the parser gets "abc" and 3. The count marks the end, since file
        // bytes may hold zeros.
        StartResponseParser(held.data() + 2, length - 2);
        OnUpdateSuccess(OrvaltFid::SendDownloadFile);
    }
    else if (length == 1 && held[0] == 's')
    {
        QV_DEBUG_OUT("OrvaltDownload::OnUpdateParse(): success without data\n");
        NotifyNetworkError();
    }
    else if (held[0] == 'e' && (length == 1 || held[1] == '|'))
    {
        // "e|7|" hands over "7|" with length 2; a bare "e" hands over an empty text, so the
        // failure handler still runs.
        StartResponseParser(held.data() + (length > 1 ? 2 : 1), length > 1 ? length - 2 : 0);
        OnUpdateFailure(OrvaltFid::SendDownloadFile);
    }
    else
    {
        QV_DEBUG_OUT("OrvaltDownload::OnUpdateParse(): reply of %d bytes has no known status\n", length);
    }
    // The copy dies at the return, so the cursor must not keep pointing into it.
    m_pCursor = nullptr;
    m_pCursorEnd = nullptr;
    OrvaltWipe(held.data(), held.size());
}

void OrvaltDownload::OnUpdateSuccess(int fid)
{
    if (fid == OrvaltFid::SendDownloadFile)
        OrvaltWebComponent::OnUpdateSuccess(fid);
}
