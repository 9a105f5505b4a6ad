// The styles (downloadable themes) the service offers: their list, the
// contents of one style and the package reference of one style (the package
// itself is fetched with OrvaltStyleDownload). One instance per process.
// Every reply reaches the observer through the web component's handlers.
// Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <cstddef>
#include <vector>

class OrvaltStyleMgr : public OrvaltWebComponent
{
public:
    static constexpr int kTextSize = 256;    // every text of a record, terminator included
    static constexpr int kRecordSize = 1024; // a record longer than 1023 characters is cut there
    static constexpr int kMaxStyles = 1024;  // a longer list is cut here
    static constexpr int kMaxContents = 1024;

    struct _styleContent
    {
        char text[kTextSize] = {};  // field 0 of its record
        int value = 0;              // field 1
        char text2[kTextSize] = {}; // field 2
        char text3[kTextSize] = {}; // field 3
    };
    struct _style
    {
        int id = -1;
        char text1[kTextSize] = {}; // fields 1, 2 and 3 of its list record
        char text2[kTextSize] = {};
        char text3[kTextSize] = {};
        int contentCount = 0;
        std::vector<_styleContent> contents; // contentCount records
        char text4[kTextSize] = {};   // field 4 of its list record
        char package[kTextSize] = {}; // the package reference of the package reply
    };

    // The instance, made on first use (the server configuration must be loaded).
    static OrvaltStyleMgr* GetInstance();
    // Deletes the instance, if any.
    static void ForceDestroy();

    // fid 201: "f|201|i|<ggi>|u|<user id>|cv|<cv>|la|<la>|".
    int sendGetStyleList(const char* cv, const char* la);
    // fid 202 and 203: "...|si|<id of style index>|". An index outside the
    // list sends nothing and returns 0, without a callback; otherwise it
    // becomes the current style, which the reply fills.
    int sendGetStyleContent(int index);
    int sendGetStyleGZFile(int index);
    // The current style, or null when the current index is outside the list.
    _style* getCurrentStyle();
    // Releases every style; count 0, no current style.
    void clearStyleList();

    // 201 replaces the list, 202 the current style's contents, 203 its
    // package reference; then the observer hears of it.
    void OnUpdateSuccess(int fid) override;

    int getStyleCount() const { return m_nStyleCount; }
    int getCurrentStyleIndex() const { return m_nCurrentStyle; }
    // Style i, or null outside the list.
    const _style* getStyle(int i) const;

private:
    OrvaltStyleMgr();
    ~OrvaltStyleMgr() override;

    int SendAboutStyle(int fid, int index);
    void processStyleList(const char* text, size_t length);
    void processStyleContent(const char* text, size_t length);
    void processStyleGZFile(const char* text, size_t length);

    static OrvaltStyleMgr* m_instance;

    int m_nStyleCount = 0;
    int m_nCurrentStyle = -1;
    std::vector<_style> m_styles; // m_nStyleCount records
};
