// The loading-screen movie of the loader states ("LoadingMenu.swf"): a RenderFX
// that is its own event listener and ignores every event and command. Loaded
// through its own Load it plays in a player context it creates and owns; the
// loaders that give the movie a context of their own load it with
// RenderFX::Load and keep that context themselves.
#pragma once

#include "Menu/RenderFX.h"

class LoadingFX : public RenderFX, public RenderFX::EventListener
{
public:
    LoadingFX();
    // Unload, then the RenderFX part.
    ~LoadingFX() override;

    // Ignores context: creates a context of its own (two null pointers, four
    // sizes of 256, flag set), keeps it and loads the movie into it.
    void Load(const char* path, gameswf::player_context* context) override;
    // RenderFX::Unload, then the own context (if any) is destroyed and
    // forgotten. Safe to call again.
    void Unload() override;

    void OnEvent(RenderFX::Event& event) override { (void)event; }
    void OnFSCommand(const char* command, const char* argument) override
    {
        (void)command;
        (void)argument;
    }
    bool CanHandleEvent(RenderFX::Event& event) override
    {
        (void)event;
        return true;
    }

    gameswf::player_context* GetOwnContext() const { return m_pOwnContext; }

    // The parameters of the loaders' player contexts.
    static RenderFX::InitializationParameters LoadingContextParameters();

private:
    gameswf::player_context* m_pOwnContext = nullptr; // created by Load, owned; null when none
};
