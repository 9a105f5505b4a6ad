// What the menu tests share: the player initialised as the game does it
// (RenderFX::Initialize, finalised at tear-down), generated screen movies
// written to a fresh asset folder, and a listener that journals every event
// and FSCommand as one line ("PRESS btnPlay", "FSCommand PushMenu Options").
#pragma once

#include "Menu/RenderFX.h"
#include "ScreenMovieWriter.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace menutest
{

inline const char* EventTypeName(int type)
{
    static const char* const names[] = {"FOCUS_IN", "FOCUS_OUT", "CLICKED",         "KEY_INPUT", "PRESS",
                                        "DRAG",     "RELEASE",   "RELEASE_OUTSIDE", "ROLL_OVER", "ROLL_OUT"};
    return type >= 0 && type <= RenderFX::ROLL_OUT ? names[type] : "?";
}

class EventJournal : public RenderFX::EventListener
{
public:
    void OnEvent(RenderFX::Event& event) override
    {
        lines.push_back(std::string(EventTypeName(event.type)) + " " + (event.name ? event.name : ""));
        if (onEvent)
            onEvent(event);
    }
    void OnFSCommand(const char* command, const char* argument) override
    {
        lines.push_back(std::string("FSCommand ") + command + " " + argument);
    }
    bool CanHandleEvent(RenderFX::Event& event) override
    {
        return !(event.type == RenderFX::FOCUS_IN && refuseFocus == (event.name ? event.name : ""));
    }

    std::vector<std::string> lines;
    std::string refuseFocus;                       // FOCUS_IN of this clip is refused
    std::function<void(RenderFX::Event&)> onEvent; // run after the line is written
};

class ScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderFX::Finalize();
        folders = std::make_unique<testsupport::TempFolders>();
        RenderFX::InitializationParameters params;
        params.glyphCacheWidth = 256;
        params.glyphCacheHeight = 256;
        params.keepFontFilesInMemory = true;
        RenderFX::Initialize(params);
    }
    void TearDown() override
    {
        RenderFX::Finalize();
        folders.reset();
    }

    std::string WriteMovie(const tools::ScreenMovie& movie, const std::string& name = "Menu.swf")
    {
        folders->WriteAsset(name, tools::WriteScreenMovie(movie));
        return folders->AssetPath(name);
    }

    std::unique_ptr<testsupport::TempFolders> folders;
};

} // namespace menutest
