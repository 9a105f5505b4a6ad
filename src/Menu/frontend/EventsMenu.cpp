#include "Menu/frontend/EventsMenu.h"

#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/Memory.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kPathSize = 160;
constexpr int kTextSize = 256;
constexpr int kClasses = 4;
constexpr int kCategories = 4;
constexpr int kAnyCarCategory = 2; // pilot contracts: every car may enter
constexpr int kStandingsKind = 1;  // championships with points
constexpr int kNascarKind = 2;
constexpr int kRestRestriction = -1;

constexpr const char* kFilesClip = "Files";
constexpr const char* kDragClip = "btnDrag";
constexpr const char* kChangeClip = "btnChange";
constexpr const char* kOverlayClip = "btnLockedOverlay";
constexpr const char* kPopup = "RequirementsPopup";
constexpr const char* kSeeSubEvents = "btnSeeSubEvents";
constexpr const char* kReqNotMet = "btnReqNotMet";
constexpr const char* kPopupRally = "btnPopupRally";
constexpr const char* kClearEvent = "btnClearEvent";
constexpr const char* kChooseTrack = "TrackSelectionScreen.btnChooseTrack";
constexpr const char* kClearPopup = "EventsClearPopup";
constexpr const char* kPlayerRowFormat = "<font color=\"#FFCC00\">%s %s</font>";

// Texts of the restriction kinds.
constexpr int kDriveText = 67687; // + 0 front, 1 rear, 2 all-wheel drive
constexpr int kCountryFormat = 67678;
constexpr int kCountryText = 67691; // + country
constexpr int kYearFormat = 67677;
constexpr int kWeightFormat = 67673;
constexpr int kLengthFormat = 67676; // attribute 0
constexpr int kWidthFormat = 67675;  // attribute 1
constexpr int kPowerFormat = 67674;
constexpr int kTextIdRange = 1000; // text id offsets taken from data stay below this

// Unit conversions: the shown value is the stored one x factor / 1000.
constexpr int kRawValue = 1000;
constexpr int kPoundsPerTonne = 2204;               // kg -> lb
constexpr int kInchesPerKilometre = 39370;          // m -> in
constexpr int kWattsPerHorsepower = 746;            // hp -> kW
constexpr int kNewtonMetresPerKiloFootPound = 1355; // lb-ft -> N m

// Attributes and car descriptor ints the restrictions name.
constexpr int kAttrDrive = 18;
constexpr int kAttrWeight = 8;
constexpr int kAttrLength = 0;
constexpr int kAttrWidth = 1;
constexpr int kInfoCar = CarDesc::kCarId;
constexpr int kInfoBrand = CarDesc::kBrandId;
constexpr int kInfoYear = CarDesc::kYear;
constexpr int kInfoCountry = 3;
constexpr int kInfoPower = CarDesc::kShownPower;
constexpr int kInfoTorque = CarDesc::kShownTorque;

// The sub-event types and what the panels show for them.
struct TypeRow
{
    int text;
    const char* icon;
};
constexpr TypeRow kKnockOut{67592, "KnockOut"};
constexpr TypeRow kRoadRage{67593, "RoadRage"};
constexpr TypeRow kDrag{67594, "Drag"};
constexpr TypeRow kChampion{67588, "Champion"};
constexpr TypeRow kNascar{67591, "Nascar"};
constexpr TypeRow kCup{67589, "Cup"};

TypeRow TypeOf(int subEventType, int kind)
{
    switch (subEventType)
    {
    case 1:
        return kKnockOut;
    case 2:
        return kRoadRage;
    case 3:
        return kDrag;
    default:
        return kind == kStandingsKind ? kChampion : kind == kNascarKind ? kNascar : kCup;
    }
}

constexpr const char* kCategoryLabels[kCategories] = {"Championship", "Constructor", "Pilot", "Invitation"};

const EventDesc* EventRecord(int event)
{
    if (!g_pEventManager || event < 0 || event >= static_cast<int>(g_pEventManager->m_events.size()))
        return nullptr;
    return &g_pEventManager->m_events[static_cast<size_t>(event)];
}

const CarDesc* CarRecord(int index)
{
    if (!g_pCarManager || index < 0 || index >= g_pCarManager->GetCarCount())
        return nullptr;
    return &g_pCarManager->m_cars[static_cast<size_t>(index)];
}

const CarDesc* SetupCar(const CarSetup* setup)
{
    return setup ? CarRecord(setup->m_nCarIndex) : nullptr;
}

// String i of a text pack as UTF-8; empty without it.
std::string PackString(const StringPack* pack, int i)
{
    return pack ? UTF16ToUTF8(pack->GetString(i)) : std::string();
}

// Text id base + offset for an offset taken from data; empty outside 0..range.
std::string OffsetText(int base, int offset, int range)
{
    return offset >= 0 && offset < range ? GetStringUTF8(base + offset) : std::string();
}

std::u16string U16(const std::string& utf8)
{
    unsigned short buffer[kTextSize] = {};
    str_utils::ConvertUTF8ToUnicode(buffer, utf8.c_str(), kTextSize);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

const unsigned short* Units(const std::u16string& s)
{
    return reinterpret_cast<const unsigned short*>(s.c_str());
}

// Text id used as a format with the arguments of kinds ("s" one string, "sd"
// a string and an int, "sds"); a text whose conversions are not exactly those
// is shown as it is, so a pack never makes the formatter read an argument
// that is not there.
std::string FormatPackText(int id, const char* kinds, const std::string& s0, int d = 0,
                           const std::string& s1 = std::string())
{
    const unsigned short* format = GetStringShort(id);
    if (!format)
        return std::string();
    char found[4] = {};
    unsigned short out[kTextSize] = {};
    const int n = FormatArguments(format, found, 3);
    const std::u16string a = U16(s0);
    const std::u16string b = U16(s1);
    if (n == static_cast<int>(std::strlen(kinds)) && std::strncmp(found, kinds, 3) == 0)
    {
        if (n == 1)
            snprintf(out, Capacity(out), format, Units(a));
        else if (n == 2)
            snprintf(out, Capacity(out), format, Units(a), d);
        else
            snprintf(out, Capacity(out), format, Units(a), d, Units(b));
    }
    else
        strlcpy(out, format, Capacity(out));
    return UTF16ToUTF8(out);
}

// value x factor / 1000, in 64 bits, kept in the int range.
int Convert(int value, int factor)
{
    const long long v = static_cast<long long>(value) * factor / 1000;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The numeric rule of a bound: the comparator, the value shown and whether
// the car's value meets it (exclusive under "<" and ">").
struct Bound
{
    const char* comparator;
    int value;
    bool ok;
};

Bound NumericBound(int min, int max, int car)
{
    if (min == max)
        return {"", min, car == min};
    if (min == -1)
        return {"<", max, car < max};
    return {">", min, car > min};
}

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}
} // namespace

EventsMenu::EventsMenu(const char* clipName) : CarRenderingMenu(clipName)
{
    ResetMenuCarousel(kEventCarousel, m_carousel);
}

EventsMenu::~EventsMenu()
{
    FreeEventList();
}

void EventsMenu::FreeEventList()
{
    if (m_pEventList)
        Dealloc(m_pEventList);
    m_pEventList = nullptr;
    m_nEventCount = 0;
}

int EventsMenu::WrapPosition(int v, int n)
{
    if (n <= 0)
        return 0;
    return ((v % n) + n) % n;
}

void EventsMenu::CarouselBounds(int current, int count, int& low, int& high)
{
    const MenuCarouselParams& p = kEventCarousel;
    low = p.first;
    high = p.last;
    if (current >= count - 1)
        low = p.rest; // the last (or only) event: only the previous one can come in
    else if (current <= 0)
        high = p.rest;
}

void EventsMenu::ConstrainMenuAnimation(int* frame)
{
    if (!frame)
        return;
    int low = 0;
    int high = 0;
    CarouselBounds(m_nCurrentEvent, m_nEventCount, low, high);
    *frame = std::clamp(*frame, low, high);
}

void EventsMenu::Create()
{
    CarRenderingMenu::Create();
    SetMenuMusic(kMusic);
    FreeEventList();
    const Game* game = g_pMainGameClass;
    m_nCurrentEvent = game ? game->m_nEventsMenuIndex : 0;
    ResetMenuCarousel(kEventCarousel, m_carousel);
    m_pFiles = nullptr;
    m_pDragButton = nullptr;
    for (int i = 0; i < kPanels; ++i)
        m_pEventFiles[i] = m_pChangeButtons[i] = m_pLockedOverlays[i] = nullptr;
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.%s", m_name, kFilesClip);
    gameswf::character* files = m_pOwner->Find(path);
    m_pFiles = files;
    if (!files)
        return;
    m_pDragButton = m_pOwner->Find(kDragClip, files);
    for (int n = 1; n <= kPanels; ++n)
    {
        std::snprintf(path, sizeof(path), "EventFile_%d", n);
        gameswf::character* panel = m_pOwner->Find(path, files);
        m_pEventFiles[n - 1] = panel;
        if (!panel)
            continue;
        m_pChangeButtons[n - 1] = m_pOwner->Find(kChangeClip, panel);
        m_pLockedOverlays[n - 1] = m_pOwner->Find(kOverlayClip, panel);
    }
}

void EventsMenu::Hide()
{
    if (Game* game = g_pMainGameClass)
        game->m_nEventsMenuIndex = 0;
    if (g_pEventManager)
        g_pEventManager->m_nActiveEvent = -1;
}

void EventsMenu::LostFocus()
{
    CarRenderingMenu::LostFocus();
}

void EventsMenu::GotFocus()
{
    Game* game = g_pMainGameClass;
    m_nCurrentEvent = game ? game->m_nEventsMenuIndex : 0;
    ResetMenuCarousel(kEventCarousel, m_carousel);
    if (m_pOwner && m_pFiles.get_ptr())
        m_pOwner->GotoFrame(m_pFiles.get_ptr(), m_carousel.position, false);

    FreeEventList();
    if (g_pEventManager && game)
        m_pEventList = g_pEventManager->GetEventsByClassAndType(game->m_nRaceClass, game->m_nEventCategory,
                                                                m_nEventCount);
    if (!m_pEventList)
        m_nEventCount = 0;
    if (gameswf::character* files = m_pFiles.get_ptr())
        files->set_visible(m_pEventList != nullptr);

    CarRenderingMenu::GotFocus();

    CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    FillActiveCar(setup);
    SetUserCar(0, setup, "", "");
    if (game)
        game->m_nTrackIndex = m_nCrtTrackSelection;

    if (m_pOwner && game)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%s.%s.Tuto1.TxtTuto.fieldText", m_name, kFilesClip);
        const int text = game->m_nEventCategory == kCategories - 1 ? kInvitationTutorialText : kTutorialText;
        if (gameswf::character* field = m_pOwner->Find(path))
            m_pOwner->SetText(field, GetStringUTF8(text).c_str(), false);
    }

    UpdateEventList();

    if (m_pOwner && game)
    {
        if (gameswf::character* root = m_pOwner->GetFlashRoot())
        {
            gameswf::as_value v;
            if (root->get_member("PrevMenuClass", &v))
            {
                const std::string prev = v.to_string().c_str();
                if (!prev.empty() && prev != "undefined")
                    std::snprintf(game->m_sPrevMenuClass, sizeof(game->m_sPrevMenuClass), "%s", prev.c_str());
            }
        }
        m_pOwner->SetMember("_root", "PrevMenuClass", game->m_sPrevMenuClass);
    }
}

void EventsMenu::FillActiveCar(CarSetup* setup)
{
    // GetCarAttributes replaces the torque table; the old one goes first.
    FreeCarAttributes();
    std::string model;
    std::string carClass;
    const CarDesc* car = SetupCar(setup);
    if (setup && g_pCarManager)
    {
        g_pCarManager->GetCarAttributes(setup, m_carAttributes.ints, m_carAttributes.floats,
                                        &m_carAttributes.torque, m_carAttributes.torqueCount, true);
        g_pCarManager->UpdateSpecsWithModifiers(setup);
        if (car)
        {
            model = PackString(car->m_pTexts.get(), CarDesc::kModelNameString);
            carClass = OffsetText(kCarClassText, car->GetClass(), kClasses);
        }
    }
    ShowScreenClip("btnGarage", setup != nullptr);
    ShowScreenClip("CarStatic", setup != nullptr);
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.txtCarName.field", m_name);
    m_pOwner->SetText(path, model.c_str(), false);
    std::snprintf(path, sizeof(path), "%s.txtClass.field", m_name);
    m_pOwner->SetText(path, carClass.c_str(), false);
}

int EventsMenu::EventAt(int q) const
{
    if (!m_pEventList || m_nEventCount <= 0)
        return -1;
    return m_pEventList[WrapPosition(q, m_nEventCount)];
}

bool EventsMenu::IsLocked(int event) const
{
    const EventDesc* e = EventRecord(event);
    return e && e->m_nState == EVENT_STATE_LOCKED;
}

void EventsMenu::ShowButton(const char* name, bool visible)
{
    ShowScreenClip(name, visible);
}

void EventsMenu::UpdateEventList()
{
    Game* game = g_pMainGameClass;
    if (m_pOwner && GetCharacter())
        if (gameswf::character* popup = m_pOwner->Find(kPopup, GetCharacter()))
            m_pOwner->GotoFrame(popup, "Hided", false);
    if (!m_pEventList || m_nEventCount <= 0)
    {
        if (gameswf::character* files = m_pFiles.get_ptr())
            files->set_visible(false);
        for (const char* button : {kSeeSubEvents, kReqNotMet, kPopupRally, kClearEvent})
            ShowButton(button, false);
        return;
    }
    if (m_nCurrentEvent < 0 || m_nCurrentEvent >= m_nEventCount)
    {
        LogFailedCheck();
        m_nCurrentEvent = WrapPosition(m_nCurrentEvent, m_nEventCount);
    }
    if (game)
        game->m_nEventsMenuIndex = m_nCurrentEvent;
    const int centre = m_pEventList[m_nCurrentEvent];
    if (g_pEventManager)
        g_pEventManager->m_nActiveEvent = centre;
    if (gameswf::character* files = m_pFiles.get_ptr())
        files->set_visible(true);

    // The buttons of the centre event.
    CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    const EventDesc* e = EventRecord(centre);
    const bool locked = IsLocked(centre);
    const bool met = !locked && g_pEventManager && g_pEventManager->CheckEventRestrictions(centre, setup);
    ShowButton(kSeeSubEvents, !locked);
    ShowButton(kReqNotMet, !locked && !met);
    bool rally = false;
    if (met && e && g_pEventManager->GetSubEventCount(centre) > 0)
    {
        const int trackId = g_pEventManager->GetEventSubEventAttribute(centre, 0, SubEventDesc::kTrackId);
        const TrackDesc* track =
            g_pTrackManager ? GetTrackDesc(g_pTrackManager->GetTrackIndex(trackId)) : nullptr;
        const CarDesc* car = SetupCar(setup);
        const bool carRally = car && car->m_desc[CarDesc::kSpecialMode] != 0;
        const bool provided =
            g_pEventManager->GetEventSubEventAttribute(centre, 0, SubEventDesc::kImposedCar) != -1 ||
            e->m_desc[EventDesc::kCategory] == kAnyCarCategory;
        rally = track && track->m_nOptionFlag != 0 && !carRally && !provided;
    }
    ShowButton(kPopupRally, rally);
    bool results = false;
    if (g_pEventManager)
        for (int s = 0; s < g_pEventManager->GetSubEventCount(centre); ++s)
            if (const SubEventResult* r = g_pEventManager->GetSubEventResult(centre, s))
                results = results || r->m_nResult > 0;
    ShowButton(kClearEvent, results);

    for (int p = 1; p <= kPanels; ++p)
        FillPanel(p, m_nCurrentEvent - kCentrePanel + p);
}

void EventsMenu::FillPanel(int p, int q)
{
    gameswf::character* panel = m_pEventFiles[p - 1].get_ptr();
    MenuFX* movie = m_pOwner;
    const Game* game = g_pMainGameClass;
    if (gameswf::character* change = m_pChangeButtons[p - 1].get_ptr(); change && movie)
        movie->GotoFrame(change, "Idle", true);
    if (!panel || !movie || !game || !g_pEventManager)
        return;
    panel->set_visible(q >= 0 && q < m_nEventCount);
    const int event = EventAt(q);
    const EventDesc* e = EventRecord(event);
    if (!e)
        return;
    const int category = e->m_desc[EventDesc::kCategory];
    const int raceClass = game->m_nRaceClass;
    auto clip = [movie, panel](const char* path) { return movie->Find(path, panel); };
    auto text = [movie, panel](const char* path, const std::string& value)
    {
        if (gameswf::character* field = movie->Find(path, panel))
            movie->SetText(field, value.c_str(), false);
    };
    auto money = [](int v)
    {
        unsigned short out[kTextSize] = {};
        if (Game* g = g_pMainGameClass)
            g->FormatMoney(v, out, Capacity(out), false);
        return UTF16ToUTF8(out);
    };

    const std::string classTitle = OffsetText(kClassTitleText, raceClass, kClasses);
    if (gameswf::character* badge = clip("NewPop"))
        movie->GotoFrame(badge, e->m_nState == EVENT_STATE_NEW ? 1 : 0, false);
    const bool bar =
        game->m_nEventCategory != kAnyCarCategory && !g_pEventManager->DoesEventHaveImposedCar(event);
    if (gameswf::character* c = clip("RestrictionIcons.btnRestrictionBar"))
        c->set_visible(bar);
    if (gameswf::character* c = clip("txtRestrictionTitle"))
        c->set_visible(bar);
    if (gameswf::character* c = clip("ClassColor"))
        movie->GotoFrame(c, raceClass, false);
    if (gameswf::character* c = clip("EventsType"); c && category >= 0 && category < kCategories)
        movie->GotoFrame(c, kCategoryLabels[category], false);
    text("Screen1.txtEventsType", OffsetText(kEventCategoryText, category, kCategories));
    if (gameswf::character* c = clip("AllTophies"))
        movie->GotoFrame(c, "Championship", false);
    text("txtClass", classTitle);
    text("txtTrackName", PackString(e->m_pTexts.get(), 0));
    if (gameswf::character* c = clip("PositionPrize"))
        movie->GotoFrame(c, std::max(e->m_nState, 0), false);

    const bool locked = e->m_nState == EVENT_STATE_LOCKED;
    if (gameswf::character* choose = movie->Find(kChooseTrack, movie->GetFlashRoot()))
        movie->GotoFrame(choose, locked ? "Disabled" : "Idle", true);
    if (gameswf::character* overlay = m_pLockedOverlays[p - 1].get_ptr())
        movie->GotoFrame(overlay, locked ? "Idle" : "Hided", locked);

    const int first = e->m_desc[EventDesc::kEventPrizeBase - EVENT_STATE_FIRST];
    const int second = e->m_desc[EventDesc::kEventPrizeBase - EVENT_STATE_SECOND];
    const int third = e->m_desc[EventDesc::kEventPrizeBase - EVENT_STATE_THIRD];
    text("Screen1.txtCash", money(first));

    const int subEvents = g_pEventManager->GetSubEventCount(event);
    const TypeRow type =
        TypeOf(subEvents > 0 ? g_pEventManager->GetSubEventsType(event) : 0, e->m_desc[EventDesc::kKind]);
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.EventFile_%d.TypeIcon", kFilesClip, p);
    if (gameswf::character* icon = movie->Find(path, GetCharacter()))
        movie->GotoFrame(icon, type.icon, false);
    text("Screen1.txtType", GetStringUTF8(type.text));

    text("Screen1.txtNumberFirst", std::to_string(g_pEventManager->GetEventSubEventDoneCount(event)));
    text("Screen1.txtNumberDash", "/");
    text("Screen1.txtNumberSecond", std::to_string(subEvents));

    UpdateEventRestrictions(event, clip("RestrictionIcons"), p == kCentrePanel);

    text("Screen2.txtDescription", PackString(e->m_pTexts.get(), 1));
    text("Screen2.txt1rst", money(first));
    text("Screen2.txt2nd", money(second));
    text("Screen2.txt3rd", money(third));

    if (e->m_desc[EventDesc::kKind] == kStandingsKind)
        FillStandings(clip("Screen3"), event);
}

void EventsMenu::FillStandings(gameswf::character* standings, int event)
{
    MenuFX* movie = m_pOwner;
    const EventDesc* e = EventRecord(event);
    if (!standings || !movie || !e || !g_pEventManager)
        return;
    g_pEventManager->ComputeEventRankAndPoints(event);
    const bool hasSub = g_pEventManager->GetSubEventCount(event) > 0;
    const int opponents =
        hasSub ? std::clamp(g_pEventManager->GetEventSubEventAttribute(event, 0, SubEventDesc::kOpponents), 0,
                            SubEventDesc::kMaxOpponents)
               : 0;
    const CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    char path[kPathSize];
    auto set = [movie, standings, &path](const char* format, int r, const std::string& value, bool html)
    {
        std::snprintf(path, sizeof(path), format, r);
        if (gameswf::character* field = movie->Find(path, standings))
            movie->SetText(field, value.c_str(), html);
    };
    for (int r = 1; r <= kStandingRows; ++r)
    {
        if (r > opponents + 1)
        {
            set("txtRank%d", r, "", false);
            set("txtCarName%d", r, "", false);
            set("txtPoints%d", r, "", false);
            continue;
        }
        // Ranks are 0-based in the event manager.
        int slot = g_pEventManager->GetCarIndexByEventRank(event, r - 1);
        if (slot < 0)
            slot = r - 1;
        set("txtRank%d", r, std::to_string(r), false);
        int car = -1;
        if (slot == 0)
        {
            if (e->m_desc[EventDesc::kCategory] == kAnyCarCategory)
                car = hasSub && g_pCarManager
                          ? g_pCarManager->GetCarIndex(g_pEventManager->GetEventSubEventAttribute(
                                event, 0, SubEventDesc::kImposedCar))
                          : -1;
            else
                car = setup ? setup->m_nCarIndex : -1;
        }
        else if (slot < EventDesc::kCars && slot - 1 < opponents && hasSub && g_pCarManager)
        {
            const int id = g_pEventManager->GetEventSubEventAttribute(
                event, 0, SubEventDesc::kFirstOpponent + SubEventDesc::kOpponentInts * (slot - 1));
            car = g_pCarManager->GetCarIndex(id);
        }
        const CarDesc* record = CarRecord(car);
        if (!record)
        {
            set("txtCarName%d", r, "", false);
            set("txtPoints%d", r, "", false);
            continue;
        }
        const std::string brand = EscapeHTML(PackString(record->m_pTexts.get(), CarDesc::kBrandNameString));
        const std::string model = EscapeHTML(PackString(record->m_pTexts.get(), CarDesc::kModelNameString));
        char name[2 * kTextSize];
        std::snprintf(name, sizeof(name), slot == 0 ? kPlayerRowFormat : "%s %s", brand.c_str(),
                      model.c_str());
        set("txtCarName%d", r, name, true);
        set("txtPoints%d", r,
            std::to_string(g_pEventManager->GetPreCalculatedEventRankingPoints(event, slot)), false);
    }
}

int EventsMenu::RestrictionLines(int event, const CarSetup* setup, const int* attributes,
                                 RestrictionLine* lines)
{
    const EventDesc* e = EventRecord(event);
    if (!e || !lines || !g_pEventManager)
        return 0;
    const EventManager& events = *g_pEventManager;
    const CarDesc* car = SetupCar(setup);
    const bool anyCar = e->m_desc[EventDesc::kCategory] == kAnyCarCategory;
    // The tick: crossed without an active car, green for a pilot contract.
    auto tick = [car, anyCar](bool ok) { return car != nullptr && (anyCar || ok); };
    auto attribute = [attributes, car](int i)
    { return car && attributes ? attributes[i] : kRestRestriction; };
    auto info = [car](int i) { return car ? car->m_desc[i] : kRestRestriction; };
    auto units = [](int kind) { return g_pProfileManager ? g_pProfileManager->GetUnits(kind) : -1; };
    // factor: the shown value is value x factor / 1000 (kRawValue: as stored).
    auto numeric = [&](int format, int min, int max, int value, int factor, int unit)
    {
        const Bound b = NumericBound(min, max, value);
        RestrictionLine line;
        line.text =
            FormatPackText(format, "sds", b.comparator, Convert(b.value, factor), GetStringUTF8(unit));
        line.ok = tick(b.ok);
        return line;
    };

    int count = 0;
    int min = -1;
    int max = -1;
    for (int kind = 0; kind < 7 && count < kRestrictionLines; ++kind)
    {
        RestrictionLine line;
        min = max = -1;
        switch (kind)
        {
        case 0: // drivetrain
            if (!events.GetEventRestrictionsAttribute(event, kAttrDrive, min, max))
                continue;
            line.icon = min == 0 ? "FWD" : min == 1 ? "RWD" : "AWD";
            line.text =
                FormatPackText(kRequirementText, "s", GetStringUTF8(kDriveText + std::clamp(min, 0, 2)));
            line.ok = tick(attribute(kAttrDrive) == min);
            break;
        case 1: // country
            if (!events.GetEventRestrictionsInfos(event, kInfoCountry, min, max))
                continue;
            line.icon = "Country";
            line.text = FormatPackText(kCountryFormat, "s", OffsetText(kCountryText, min, kTextIdRange));
            line.ok = tick(info(kInfoCountry) == min);
            break;
        case 2: // brand, else car
            if (events.GetEventRestrictionsInfos(event, kInfoBrand, min, max))
            {
                line.icon = "Brand";
                std::string brand;
                if (g_pCarManager && g_pCarManager->GetCarBrandIndex(min) >= 0)
                    if (const CarDesc* c = CarRecord(g_pCarManager->GetBrandFirstCar(min)))
                        brand = PackString(c->m_pTexts.get(), CarDesc::kBrandNameString);
                line.text = FormatPackText(kRequirementText, "s", brand);
                line.ok = tick(info(kInfoBrand) == min);
            }
            else if (events.GetEventRestrictionsInfos(event, kInfoCar, min, max))
            {
                if (min != max)
                    LogFailedCheck();
                line.icon = "Brand";
                const int index = g_pCarManager ? g_pCarManager->GetCarIndex(min) : -1;
                if (index >= 0)
                {
                    unsigned short name[CarManager::kTextSize] = {};
                    g_pCarManager->WriteCarBrandModelStringShort(index, name, false);
                    line.text = UTF16ToUTF8(name);
                }
                line.ok = tick(info(kInfoCar) == min);
            }
            else
                continue;
            break;
        case 3: // year
        {
            if (!events.GetEventRestrictionsInfos(event, kInfoYear, min, max))
                continue;
            const Bound b = NumericBound(min, max, info(kInfoYear));
            line.icon = "Year";
            line.text = FormatPackText(kYearFormat, "sd", b.comparator, b.value);
            line.ok = tick(b.ok);
            break;
        }
        case 4: // weight
        {
            if (!events.GetEventRestrictionsAttribute(event, kAttrWeight, min, max))
                continue;
            const bool raw = units(2) == 4;
            line = numeric(kWeightFormat, min, max, attribute(kAttrWeight), raw ? kRawValue : kPoundsPerTonne,
                           raw ? 67746 : 67745);
            line.icon = "Weight";
            break;
        }
        case 5: // dimensions
        {
            const bool length = events.GetEventRestrictionsAttribute(event, kAttrLength, min, max);
            if (!length && !events.GetEventRestrictionsAttribute(event, kAttrWidth, min, max))
                continue;
            const bool raw = units(4) == 6;
            line = numeric(length ? kLengthFormat : kWidthFormat, min, max,
                           attribute(length ? kAttrLength : kAttrWidth),
                           raw ? kRawValue : kInchesPerKilometre, raw ? 67753 : 67754);
            line.icon = "Dimension";
            break;
        }
        case 6: // power, else torque
        {
            const bool power = events.GetEventRestrictionsInfos(event, kInfoPower, min, max);
            if (!power && !events.GetEventRestrictionsInfos(event, kInfoTorque, min, max))
                continue;
            int value = kRestRestriction;
            if (setup && car)
            {
                value = power ? setup->m_nPower : setup->m_nTorque;
                if (value == -1)
                    value = info(power ? kInfoPower : kInfoTorque);
            }
            const bool raw = units(1) == 1;
            const int factor = raw ? kRawValue : power ? kWattsPerHorsepower : kNewtonMetresPerKiloFootPound;
            const int unit = raw ? (power ? 67749 : 67752) : (power ? 67747 : 67748);
            line = numeric(kPowerFormat, min, max, value, factor, unit);
            line.icon = "Power";
            break;
        }
        default:
            continue;
        }
        lines[count++] = line;
    }
    return count;
}

void EventsMenu::UpdateEventRestrictions(int event, gameswf::character* icons, bool popup)
{
    MenuFX* movie = m_pOwner;
    const EventDesc* e = EventRecord(event);
    if (!movie || !e)
        return;
    CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    char path[kPathSize];
    gameswf::character* box = nullptr;
    if (popup)
    {
        std::snprintf(path, sizeof(path), "%s.%s", m_name, kPopup);
        box = movie->Find(path);
    }
    auto find = [movie, &path](gameswf::character* in, const char* format, int n) -> gameswf::character*
    {
        if (!in)
            return nullptr;
        std::snprintf(path, sizeof(path), format, n);
        return movie->Find(path, in);
    };
    auto setText = [movie](gameswf::character* field, const std::string& value)
    {
        if (field)
            movie->SetText(field, value.c_str(), false);
    };
    auto show = [](gameswf::character* c, bool visible)
    {
        if (c)
            c->set_visible(visible);
    };
    const int licence = e->m_desc[EventDesc::kLicenceClass];
    const bool anyCar = e->m_desc[EventDesc::kCategory] == kAnyCarCategory;
    if (box)
    {
        setText(movie->Find("AllTexts.txtClass", box), OffsetText(kClassTitleText, licence, kClasses));
        setText(movie->Find("AllTexts.Class", box),
                FormatPackText(kRequirementText, "s", OffsetText(kCarClassText, licence, kClasses)));
        const CarDesc* car = SetupCar(setup);
        SetCheckBox(movie->Find("AllCheckBox.Checkbox1", box), anyCar || (car && car->GetClass() == licence));
    }
    RestrictionLine lines[kRestrictionLines];
    const int count = RestrictionLines(event, setup, setup ? m_carAttributes.ints : nullptr, lines);
    for (int n = 1; n <= kRestrictionLines; ++n)
    {
        gameswf::character* line = find(icons, "Restriction%d", n);
        gameswf::character* popupLine = find(box, "Restriction%d", n);
        gameswf::character* requirement = find(box, "AllTexts.Requirement%d", n);
        gameswf::character* check = find(box, "AllCheckBox.Checkbox%d", n + 1);
        const bool filled = n <= count;
        show(line, filled);
        show(popupLine, filled);
        show(requirement, filled);
        show(check, filled);
        if (!filled)
            continue;
        const RestrictionLine& r = lines[n - 1];
        if (line)
        {
            movie->GotoFrame(line, r.icon, false);
            setText(movie->Find("btnRestriction.txtTitle.field", line), r.text);
        }
        if (popupLine)
            movie->GotoFrame(popupLine, r.icon, false);
        setText(requirement, r.text);
        SetCheckBox(check, r.ok);
    }
}

void EventsMenu::SetCheckBox(gameswf::character* box, bool ok)
{
    if (box && m_pOwner)
        m_pOwner->GotoFrame(box, ok ? "Green" : "Red", false);
}

void EventsMenu::ClearEvent(int event)
{
    if (!g_pEventManager)
        return;
    if (event < 0 || event >= static_cast<int>(g_pEventManager->m_events.size()))
    {
        LogFailedCheck();
        return;
    }
    g_pEventManager->m_events[static_cast<size_t>(event)].m_nState = EVENT_STATE_OPEN;
    for (int s = 0; s < g_pEventManager->GetSubEventCount(event); ++s)
        if (SubEventResult* r = g_pEventManager->GetSubEventResult(event, s))
            r->m_nResult = 0;
}

void EventsMenu::UpdateMenuIndex(int direction)
{
    if (direction == 0)
        return;
    const int old = m_nCurrentEvent;
    if (direction < 0)
    {
        if (m_nCurrentEvent < m_nEventCount - 1)
            ++m_nCurrentEvent;
    }
    else if (m_nCurrentEvent > 0)
        --m_nCurrentEvent;
    if (m_nCurrentEvent != old)
        appPrint("Events: event %d of %d in the centre", m_nCurrentEvent + 1, m_nEventCount);
    UpdateEventList();
}

void EventsMenu::UpdateDrag()
{
    const Game* game = g_pMainGameClass;
    MenuCarouselInput tick;
    tick.kind = MenuCarouselInput::kTick;
    tick.dt = game ? game->m_nFrameTime : 0;
    CarouselBounds(m_nCurrentEvent, m_nEventCount, tick.low, tick.high);
    if (const int moved = StepMenuCarousel(kEventCarousel, m_carousel, tick))
        UpdateMenuIndex(moved);
    ConstrainMenuAnimation(&m_carousel.position);
    if (m_pOwner && m_pFiles.get_ptr())
        m_pOwner->GotoFrame(m_pFiles.get_ptr(), m_carousel.position, false);
}

void EventsMenu::PlayTutorial()
{
    PlayProfileTutorial(ProfileData::kEventsTutorialWord);
}

void EventsMenu::Update()
{
    PlayTutorial();
    UpdateDrag();
    CarRenderingMenu::Update();
    if (!m_pOwner)
        return;
    gameswf::sprite_instance* files = m_pFiles.get_ptr() ? m_pFiles.get_ptr()->to_sprite() : nullptr;
    const bool resting = files && files->get_current_frame() == kEventCarousel.rest;
    char path[kPathSize];
    for (const char* button : {kSeeSubEvents, kClearEvent, kReqNotMet, kPopupRally})
    {
        std::snprintf(path, sizeof(path), "%s.%s", m_name, button);
        m_pOwner->SetEnabled(path, resting);
    }
    if (!m_pEventList || m_nEventCount <= 0)
        return;
    for (int p = 1; p <= kPanels; ++p)
        if (gameswf::character* overlay = m_pLockedOverlays[p - 1].get_ptr())
            if (!IsLocked(EventAt(m_nCurrentEvent - kCentrePanel + p)))
                m_pOwner->GotoFrame(overlay, "Hided", false);
    if (!IsLocked(EventAt(m_nCurrentEvent)))
    {
        std::snprintf(path, sizeof(path), "%s.%s.Tuto1", m_name, kFilesClip);
        m_pOwner->GotoFrame(path, "Hided", false);
    }
}

bool EventsMenu::IsCarouselClip(const gameswf::character* clip) const
{
    if (!clip)
        return false;
    if (clip == m_pDragButton.get_ptr())
        return true;
    for (int i = 0; i < kPanels; ++i)
        if (clip == m_pChangeButtons[i].get_ptr() || clip == m_pLockedOverlays[i].get_ptr())
            return true;
    return false;
}

void EventsMenu::OnCarouselEvent(RenderFX::Event& event, int x)
{
    Game* game = g_pMainGameClass;
    MenuCarouselInput in;
    switch (event.type)
    {
    case RenderFX::PRESS:
        in.kind = MenuCarouselInput::kPress;
        in.x = x;
        StepMenuCarousel(kEventCarousel, m_carousel, in);
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->play(kDragSound, false);
        m_bSkipClick = false;
        break;
    case RenderFX::DRAG:
    {
        in.kind = MenuCarouselInput::kDrag;
        in.x = x;
        gameswf::rect bounds;
        GetBounds(event.character, &bounds);
        in.width = (bounds.m_x_max - bounds.m_x_min) / 20.f;
        CarouselBounds(m_nCurrentEvent, m_nEventCount, in.low, in.high);
        // Before the step: a drag that re-bases at an end starts again at 0.
        m_bSkipClick = std::abs(x - m_carousel.pressX) > kMenuCarouselTapPixels;
        const int moved = StepMenuCarousel(kEventCarousel, m_carousel, in);
        if (moved)
            UpdateMenuIndex(moved);
        break;
    }
    case RenderFX::RELEASE:
    case RenderFX::FOCUS_OUT:
        in.kind = MenuCarouselInput::kRelease;
        StepMenuCarousel(kEventCarousel, m_carousel, in);
        break;
    default:
        break;
    }
}

void EventsMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    gxGameState* current = game ? game->CurrentState() : nullptr;
    const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
    // Presses and drags come with the pointer; a release is dispatched once the
    // touch has left the table, so it is handled from the last samples.
    const bool release = event.type == RenderFX::RELEASE || event.type == RenderFX::FOCUS_OUT;
    if (!mouse && !release)
        return;
    const bool carousel = IsCarouselClip(event.character);
    if (event.type == RenderFX::RELEASE && Named(event, "btnYes") && event.character &&
        std::strstr(event.character->get_target_path().c_str(), kClearPopup) && m_pEventList)
    {
        ClearEvent(EventAt(m_nCurrentEvent));
        if (g_pProfileManager)
            g_pProfileManager->SaveActiveProfile();
        UpdateEventList();
    }
    if (carousel)
        OnCarouselEvent(event, mouse ? mouse->x : 0);
    else if (event.type == RenderFX::PRESS)
    {
        m_bSkipClick = false;
        if (Named(event, kSeeSubEvents) && m_pEventList)
        {
            const int centre = EventAt(m_nCurrentEvent);
            CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
            if (!IsLocked(centre) && g_pEventManager &&
                !g_pEventManager->CheckEventRestrictions(centre, setup))
                m_bSkipClick = true;
        }
    }
    CarRenderingMenu::OnEvent(event);
}
