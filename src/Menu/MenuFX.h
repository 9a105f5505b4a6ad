// A movie with a stack of named screens (MenuFXState): pushing, switching and
// popping play the clips' "show", "hide", "focus_in" and "focus_out" animations
// and call the screens' hooks in a fixed order; events, FSCommands and the
// per-frame update are routed to the screens. The movie is its own event
// listener. Renderer thread only; a screen may change the stack from inside its
// own hooks, and the operations then run nested.
#pragma once

#include "Menu/MenuFXState.h"
#include "Menu/RenderFX.h"

#include <vector>

class MenuFX : public RenderFX, public RenderFX::EventListener
{
public:
    using State = MenuFXState;

    MenuFX();
    // Forgets the screens (they belong to their creator) and unloads the movie.
    ~MenuFX() override;

    // Unload also forgets every registered screen and empties the stack.
    void Unload() override;
    // Advances the movie, updates the top screen and the visible screens below
    // it, and makes screens invisible whose hide animation has stopped.
    void Update(int ms, bool flag) override;

    // Registers the screens in array order and binds each to the clip of its
    // name (logging "menu %s not found" through the player's log when there is
    // none: the screen stays unbound and its Create is not called).
    void RegisterStates(State** states, int count);
    // The same for one screen and the clip clipName (the screen's name when null).
    void RegisterState(State* state, const char* clipName);

    // The named screen goes on top (push) or replaces the top (switch); an
    // unknown name changes nothing but is still recorded as the current menu.
    virtual void PushMenu(const char* name);
    virtual void SwitchMenu(const char* name);
    // Removes the top screen; nothing on an empty stack.
    virtual void PopMenu();
    // Empties the stack without animations.
    void PopAll();
    // Focuses the first visible, enabled "btn" clip below the search context.
    virtual void SetFocusDefault();

    State* GetState(const char* name) const; // exact name, or null
    State* GetCurrentState() const;          // top of the stack, null when empty
    bool IsStateInStack(const State* state) const;
    int GetStackSize() const { return static_cast<int>(m_stack.size()); }
    int GetStateCount() const { return static_cast<int>(m_states.size()); }
    // The screen that handles events of clip: the topmost stacked screen whose
    // clip is clip or one of its ancestors, else the top.
    State* GetStateHandler(gameswf::character* clip) const;

    void OnEvent(RenderFX::Event& event) override;
    void OnFSCommand(const char* command, const char* argument) override;
    bool CanHandleEvent(RenderFX::Event& event) override;

private:
    void ShowState(const char* name, bool push);
    static void MarkHidden(State* state); // STATE_HIDDEN, hide time-out restarted
    void RemoveFromStack(const State* state);
    static bool IsAncestorOrSelf(const gameswf::character* ancestor, const gameswf::character* clip);

    std::vector<State*> m_states; // registration order, not owned
    std::vector<State*> m_stack;  // bottom first, not owned
};
