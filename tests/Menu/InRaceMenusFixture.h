// What the in-race menu tests share: the small career world, the test clock,
// text packs in which text N reads "T<N>", the in-race menus movie written by
// its tools description (without ActionScript) with the 20 screens of the
// in-race loader registered, and a race scene of cars the test places by hand
// (car k is "Car k", rank k + 1, nothing finished, player car 0).
#pragma once

#include "Menu/MenuFX.h"
#include "car/CCar.h"
#include "career/CareerWorld.h"
#include "career/StringManager.h"
#include "game/Game.h"
#include "game/InGameMenuScreens.h"
#include "gameswf/as_value.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "scene/Scene.h"
#include "support/TestClock.h"

#include "InGameMenusMovie.h"
#include "ScreenMovieWriter.h"
#include "TextPackWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace menutest
{

class InRaceMenusTest : public careertest::CareerWorld
{
protected:
    static constexpr int kTableShift = 10;

    void SetUp() override
    {
        CareerWorld::SetUp();
        clock = std::make_unique<testsupport::TestClock>();
        WriteTexts();
        folders->WriteAsset("HudMenus.swf", tools::WriteScreenMovie(tools::InGameMenusMovie(false)));
        movie = new MenuFX(); // the Game frees it with the screens
        game->m_pInGameMenuFX = movie;
        movie->Load(folders->AssetPath("HudMenus.swf").c_str(), nullptr);
        ASSERT_NE(movie->GetRoot(), nullptr);
        movie->Update(0, false);
        game->m_nInGameMenuScreens = InGameMenuScreens::kCount;
        game->m_inGameMenuScreens = new MenuFXState*[InGameMenuScreens::kCount];
        for (int i = 0; i < InGameMenuScreens::kCount; ++i)
            game->m_inGameMenuScreens[i] = InGameMenuScreens::Create(i);
        movie->RegisterStates(game->m_inGameMenuScreens, InGameMenuScreens::kCount);
        movie->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
    }
    void TearDown() override
    {
        CareerWorld::TearDown();
        clock.reset();
    }

    // Tables 66 and 67 (texts 67584..69631) with "T<id>" at every index used,
    // or the text texts gives for the id; the Game's string manager reads them.
    void WriteTexts(const std::map<int, std::string>& texts = {})
    {
        std::vector<tools::TextTable> tables(tools::kTextPackTables);
        for (int table : {66, 67})
        {
            for (int i = 0; i < 256; ++i)
            {
                const int id = table << kTableShift | i;
                const auto given = texts.find(id);
                const std::string s = given != texts.end() ? given->second : "T" + std::to_string(id);
                tables[table].strings.emplace_back(s.begin(), s.end());
            }
        }
        folders->WriteAsset("UK.bar", tools::WriteTextPack(tables));
        folders->WriteAsset("ID.bar",
                            tools::WriteTextPack(std::vector<tools::TextTable>(tools::kTextPackTables)));
        delete game->m_pStringManager;
        game->m_pStringManager = new StringManager();
        game->m_pStringManager->SetPackNeeded(66, true);
        game->m_pStringManager->SetPackNeeded(67, true);
        ASSERT_EQ(game->m_pStringManager->RefreshPacks(1), StringManager::kRefreshOk);
    }

    // A scene of `cars` cars (Game::m_nOpponents = cars - 1) in race state
    // `state`, made the Game's.
    Scene* NewRace(int cars, int state = Scene::kStateEndMenu)
    {
        game->m_nOpponents = cars - 1;
        delete game->m_pScene;
        Scene* scene = new Scene();
        game->m_pScene = scene;
        scene->m_nCarCount = cars;
        for (int k = 0; k < cars; ++k)
        {
            CCar* car = new CCar(scene);
            const std::string name = "Car " + std::to_string(k);
            for (size_t i = 0; i < name.size(); ++i)
                car->m_name[i] = static_cast<unsigned short>(name[i]);
            car->m_nRank = k + 1;
            scene->m_cars[k] = car;
            scene->m_rankToCar[k] = k;
        }
        scene->m_nPlayerCar = 0;
        scene->m_nRaceState = state;
        return scene;
    }
    void Finish(int car, int raceTimeMs)
    {
        game->m_pScene->m_cars[car]->m_bFinished = 1;
        game->m_pScene->m_cars[car]->m_nRaceTime = raceTimeMs;
    }

    // One career event of `races` races made active at race `race`; with
    // rewarded its state rose to first place, which pays cash.
    void ActiveEvent(int races, int race, bool championship, bool rewarded)
    {
        EventDesc e;
        e.m_desc[EventDesc::kKind] = championship ? EventManager::kChampionship : 0;
        e.m_subEvents.resize(static_cast<size_t>(races));
        e.m_nState = EVENT_STATE_FIRST;
        e.m_desc[EventDesc::kEventPrizeBase - EVENT_STATE_FIRST] = 500;
        events.m_events.clear();
        events.m_events.push_back(std::move(e));
        events.m_subEventResults.assign(1, std::vector<SubEventResult>(static_cast<size_t>(races)));
        events.m_nActiveEvent = 0;
        events.m_nActiveSubEvent = race;
        events.m_bActiveEventImproved = rewarded ? 1 : 0;
    }

    template <typename Screen> Screen& ScreenOf(const char* name)
    {
        auto* s = dynamic_cast<Screen*>(movie->GetState(name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
    std::string Text(const char* path)
    {
        gameswf::character* c = movie->Find(path);
        EXPECT_NE(c, nullptr) << path;
        const char* t = c ? movie->GetText(c) : nullptr;
        return t ? t : "(none)";
    }
    std::string Html(const char* path)
    {
        gameswf::character* c = movie->Find(path);
        gameswf::edit_text_character* field = c ? c->to_edit_text() : nullptr;
        return field ? field->get_html_text().c_str() : "(none)";
    }
    bool Visible(const char* path)
    {
        gameswf::character* c = movie->Find(path);
        EXPECT_NE(c, nullptr) << path;
        return c && c->get_visible();
    }
    int Frame(const char* path)
    {
        gameswf::character* c = movie->Find(path);
        gameswf::sprite_instance* s = c ? c->to_sprite() : nullptr;
        EXPECT_NE(s, nullptr) << path;
        return s ? s->get_current_frame() : -1;
    }
    int LabelFrame(const char* path, const char* label)
    {
        int frame = -1;
        gameswf::character* c = movie->Find(path);
        if (c && c->to_sprite())
            c->to_sprite()->get_labeled_frame(label, &frame);
        return frame;
    }
    static std::string T(int id) { return "T" + std::to_string(id); }

    std::unique_ptr<testsupport::TestClock> clock;
    MenuFX* movie = nullptr;
};

} // namespace menutest
