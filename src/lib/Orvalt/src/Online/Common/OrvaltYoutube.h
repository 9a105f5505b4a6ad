// Publishing a recorded video on a video-sharing service by way of the online
// service: the video is first registered with the video service's account
// (the reply carries a video id), then uploaded, compressed with zlib, as the
// file of a multipart POST named after the video id. A third request asks
// whether a replay video may be uploaded. Every reply reaches the observer
// through the web component's handlers.
//
// The video service's password travels in the request text (the protocol
// puts it in the GET's query); it is never logged, and every buffer that held
// it is wiped. Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"
#include "lib/Orvalt/src/Online/Common/internal/OwnedText.h"

#include <vector>

class OrvaltYoutube : public OrvaltWebComponent
{
public:
    static constexpr int kMaxVideoIdLength = 31; // characters of a video id
    static constexpr int kNoMemory = -6;         // the upload body could not be made: out of memory
    static constexpr int kCompressFailed = -7;   // any other compression failure

    // zlib's compress() in form: 0 (Z_OK), Z_MEM_ERROR, Z_BUF_ERROR, ...
    using CompressFunction = int (*)(unsigned char* dest, unsigned long* destLength, const unsigned char* source,
                                     unsigned long sourceLength);

    // Takes the service from the server configuration, which must be loaded.
    OrvaltYoutube();
    ~OrvaltYoutube() override;

    // The upload: sets the request in flight, sends
    // "<url>?b=<blob of request>&v=<version>" with length bytes of data as the
    // multipart file fileName (length receives the whole request's length).
    // 1; 0 when the requester refuses it (then OnRequestFailure(fid, -100)).
    // Being a POST, it has no time-out.
    virtual int SendVideoByPost(char* request, char* data, int& length, char* fileName);

    // fid 104: "f|104|i|<ggi>|u|<user id>|".
    int sendCheckReplayVideoAvailable();
    // fid 105: "...|gu|<user>|gp|<password>|l|<l>|vc|<vc>|p|<0 or 1>|", with
    // scramble the password scrambled with the user name and "pt|1|" after the
    // "p" pair; "v|<v>|" when v is given. user, password, l and vc are
    // required (scrambling also needs a user name that is not empty), else
    // OnRequestFailure(105, -100) and 0.
    int sendAddVideoInfo(const char* user, const char* password, const char* l, const char* vc, bool p,
                         bool scramble, const char* v);
    // fid 106: uploads length bytes of video (see SendVideoByPost) with the
    // request "...|vid|<video id>|". Video bytes, a length above 0 and a video
    // id are required, else -100; out of memory for the body -6, another
    // compression failure -7 (all OnRequestFailure(106, code), 0).
    int sendAddVideoData(const char* data, int length);

    // The reply to the registration keeps its video id (or forgets the old one).
    void OnUpdateSuccess(int fid) override;

    // The video id of the last registration, null before or when its reply
    // had none (or one that is not a plain id).
    const char* GetVideoId() const { return m_videoId.Get(); }

    // The upload body: the uncompressed length as a big-endian 32-bit
    // number, then the zlib stream of the bytes. 0 and the body, or
    // kNoMemory / kCompressFailed.
    static int MakeUploadBody(const unsigned char* data, int length, std::vector<unsigned char>* body);
    // The scrambled password of the registration: byte i of the password
    // combined by exclusive or with byte i modulo the user name's length of the
    // user name, as a blob (new[]; the caller wipes and releases it). Null for
    // an empty user name.
    static char* ScramblePassword(const char* password, const char* user);
    // Replaces the compressor (null: zlib's compress). For tests of the
    // failure paths; restore it afterwards.
    static void SetCompressFunction(CompressFunction function);

private:
    orvalt_internal::OwnedText m_videoId;
};
