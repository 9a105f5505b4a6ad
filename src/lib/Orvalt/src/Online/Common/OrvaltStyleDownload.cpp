#include "lib/Orvalt/src/Online/Common/OrvaltStyleDownload.h"

#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltObserver.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <string>

namespace
{
constexpr int kStatusOk = 200;
constexpr int kStatusPartial = 206;
} // namespace

OrvaltStyleDownload::OrvaltStyleDownload() = default;

OrvaltStyleDownload::~OrvaltStyleDownload()
{
    OrvaltWipe(m_data.data(), m_data.size());
}

void OrvaltStyleDownload::downloadStyleContent(const char* url, const char* cookie, const char* referer, int from,
                                               int to)
{
    if (m_pHttp)
    {
        QV_DEBUG_OUT("OrvaltStyleDownload::downloadStyleContent(): a download runs, ignored\n");
        return;
    }
    std::string host;
    std::string path;
    if (!url || !OrvaltHttp::SplitUrl(url, &host, &path))
    {
        QV_DEBUG_OUT("OrvaltStyleDownload::downloadStyleContent(): no host in the URL\n");
        Fail(0);
        return;
    }
    m_pHttp = new OrvaltHttp(host.c_str(), nullptr, nullptr);
    m_enable = 1;
    m_nPendingFid = kStyleDownloadId;
    m_nRequestTime = QV_API_GET_TIME();
    if (!m_pHttp->downloadFile(host.c_str(), url, cookie, referer, from, to))
        Fail(0);
}

void OrvaltStyleDownload::Update()
{
    if (!m_enable || !m_pHttp)
        return;
    m_pHttp->UpdateRequest();
    if (m_pHttp->IsInProgress())
    {
        if (QV_API_GET_TIME() - m_nRequestTime >= kGetTimeoutMs)
        {
            QV_DEBUG_OUT("OrvaltStyleDownload::Update(): timed out\n");
            Fail(0);
        }
        return;
    }
    m_enable = 0;
    if (m_pHttp->IsErrorOccurred())
    {
        QV_DEBUG_OUT("OrvaltStyleDownload::Update(): failed on the network\n");
        Fail(0);
        return;
    }
    const int status = m_pHttp->GetStatusCode();
    if (status != kStatusOk && status != kStatusPartial)
    {
        QV_DEBUG_OUT("OrvaltStyleDownload::Update(): HTTP status %d, no style\n", status);
        Fail(status);
        return;
    }
    OnUpdateParse();
}

void OrvaltStyleDownload::OnUpdateParse()
{
    const char* body = m_pHttp ? m_pHttp->GetResponse() : nullptr;
    const int length = m_pHttp ? m_pHttp->GetResponseLen() : 0;
    if (!body || length <= 0)
    {
        QV_DEBUG_OUT("OrvaltStyleDownload::OnUpdateParse(): empty body\n");
        DropRequester();
        return;
    }
    OrvaltWipe(m_data.data(), m_data.size());
    m_data.assign(body, body + length);
    m_data.push_back('\0');
    DropRequester();
    OnUpdateSuccess(kStyleDownloadId);
}

void OrvaltStyleDownload::OnUpdateSuccess(int fid)
{
    if (fid != kStyleDownloadId || m_data.empty())
        return;
    // The observer may start the next download from the call: the body it is
    // handed is a copy that lives through the call.
    std::vector<char> held(m_data);
    NotifySuccess(fid, held.data(), static_cast<int>(held.size() - 1));
}

void OrvaltStyleDownload::Fail(int code)
{
    DropRequester();
    if (m_pObserver)
        m_pObserver->OnDownloadError(code);
}

void OrvaltStyleDownload::DropRequester()
{
    Cancel();
    delete m_pHttp;
    m_pHttp = nullptr;
}
