// One named screen of a MenuFX movie, bound to the clip of the same instance
// name. The base screen has no behaviour of its own; screens of the game derive
// from it (through AbstractMenu) and override the hooks the stack calls.
#pragma once

#include "Menu/RenderFX.h"
#include "gameswf/smart_ptr.h"

class MenuFX;

class MenuFXState
{
public:
    static constexpr int kNameSize = 64;

    enum StateStatus
    {
        STATE_NONE = 0,    // never shown
        STATE_SHOWN = 1,   // became the top by push or switch
        STATE_HIDDEN = 2,  // hide animation started; invisible once it has stopped
        STATE_RESHOWN = 3, // top again after the screen above was popped
        STATE_COVERED = 4, // another screen was pushed over it; still visible
    };

    // The name is copied (at most 63 characters).
    explicit MenuFXState(const char* clipName);
    virtual ~MenuFXState();
    MenuFXState(const MenuFXState&) = delete;
    MenuFXState& operator=(const MenuFXState&) = delete;

    // Called once when the screen is bound to its clip.
    virtual void Create() {}
    // Became the top by push or switch.
    virtual void Show() {}
    // Switched away, popped, or emptied by PopAll.
    virtual void Hide() {}
    // Became the top (push, switch, or pop of the screen above).
    virtual void GotFocus() {}
    // Another screen was pushed over it, or it was switched away or popped.
    virtual void LostFocus() {}
    virtual void Update() {}
    // Every frame while the screen is the top.
    virtual void Update(int ms);
    virtual void UpdateBackground() {}
    // Every frame while the screen is visible below the top.
    virtual void UpdateBackground(int ms);
    virtual void OnEvent(RenderFX::Event& event) { (void)event; }
    virtual void OnFSCommand(const char* command, const char* argument)
    {
        (void)command;
        (void)argument;
    }
    virtual bool CanHandleEvent(RenderFX::Event& event)
    {
        (void)event;
        return true;
    }

    const char* GetName() const { return m_name; }
    int GetStatus() const { return m_status; }
    MenuFX* GetOwner() const { return m_pOwner; }
    gameswf::character* GetCharacter() const { return m_character.get_ptr(); }

protected:
    friend class MenuFX; // binds, stacks and animates the screen

    MenuFX* m_pOwner = nullptr;                          // the movie that registered the screen
    char m_name[kNameSize] = {};                         // also the instance name of its clip
    gameswf::smart_ptr<gameswf::character> m_character;  // bound clip, null until registered
    gameswf::smart_ptr<gameswf::character> m_savedFocus; // focus of controller 0 when covered
    int m_status = STATE_NONE;                           // StateStatus
    int m_nHiddenMs = 0;                                 // ms since the hide animation started (STATE_HIDDEN)
};
