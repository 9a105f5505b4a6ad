#include "Menu/MenuFX.h"

#include "app/AppShell.h"
#include "gameswf/character.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kButtonPattern = "btn";
constexpr int kFindVisibleEnabled = 0x3;
} // namespace

MenuFX::MenuFX()
{
    SetEventListener(this);
}

MenuFX::~MenuFX()
{
    m_states.clear();
    m_stack.clear();
}

void MenuFX::Unload()
{
    m_states.clear();
    m_stack.clear();
    RenderFX::Unload();
}

void MenuFX::Update(int ms, bool flag)
{
    RenderFX::Update(ms, flag);

    if (State* top = GetCurrentState())
        top->Update(ms);

    // The top's update may have changed the stack; walk what is there now.
    for (int i = static_cast<int>(m_stack.size()) - 2; i >= 0; --i)
    {
        if (i >= static_cast<int>(m_stack.size()) - 1)
            continue;
        State* s = m_stack[static_cast<size_t>(i)];
        if (IsVisible(s->m_character.get_ptr()))
            s->UpdateBackground(ms);
    }

    // Finishing hides: a hidden screen disappears once its animation has
    // stopped (or has run for the time-out: a "hide" segment that never stops
    // cannot keep it on screen for good) and no click waits for its button.
    for (size_t i = 0; i < m_states.size(); ++i)
    {
        State* s = m_states[i];
        if (s->m_status != State::STATE_HIDDEN || !IsVisible(s->m_character.get_ptr()))
            continue;
        if (ms > 0 && s->m_nHiddenMs < kAnimationTimeoutMs)
            s->m_nHiddenMs += ms;
        const bool over = IsPlayStopped(s->m_character.get_ptr()) || s->m_nHiddenMs >= kAnimationTimeoutMs;
        if (over && !HasPendingClick())
            ShowClip(s->m_character.get_ptr(), false);
    }
}

void MenuFX::RegisterStates(State** states, int count)
{
    if (!states || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (!states[i])
            continue;
        states[i]->m_pOwner = this;
        m_states.push_back(states[i]);
    }
    for (int i = 0; i < count; ++i)
    {
        State* s = states[i];
        if (!s)
            continue;
        gameswf::character* clip = Find(s->m_name);
        if (!clip)
        {
            gameswf::log_msg("menu %s not found", s->m_name);
            continue;
        }
        s->m_character = clip;
        ShowClip(clip, false);
        s->Create();
    }
    // Every button of the movie: the screens' Create may have moved the search
    // context to their own clips.
    const std::vector<gameswf::character*> buttons = FindCharacters(GetFlashRoot(), kButtonPattern, 0);
    for (gameswf::character* c : buttons)
        SetEnabled(c, true);
}

void MenuFX::RegisterState(State* state, const char* clipName)
{
    if (!state)
        return;
    state->m_pOwner = this;
    m_states.push_back(state);
    const char* name = clipName ? clipName : state->m_name;
    gameswf::character* clip = Find(name);
    if (!clip)
    {
        gameswf::log_msg("menu %s not found", name);
        return;
    }
    state->m_character = clip;
    ShowClip(clip, false);
    state->Create();
}

void MenuFX::PushMenu(const char* name)
{
    ShowState(name, true);
}

void MenuFX::SwitchMenu(const char* name)
{
    ShowState(name, false);
}

void MenuFX::ShowState(const char* name, bool push)
{
    MySetCurrentState(name ? name : "");
    State* state = GetState(name);
    if (!state)
        return;

    const int behavior = GetInputBehavior();
    State* top = GetCurrentState();
    if (top)
    {
        gameswf::character* clip = top->m_character.get_ptr();
        top->LostFocus();
        if (push)
        {
            if (PlayAnim(clip, "focus_out", 0))
                top->m_status = State::STATE_COVERED;
            else if (PlayAnim(clip, "hide", 0))
                MarkHidden(top);
        }
        else
        {
            top->Hide();
            if (PlayAnim(clip, "hide", 0))
                MarkHidden(top);
        }
        top->m_savedFocus = GetFocus(0);
        if ((behavior & INPUT_DISABLE_COVERED) && IsSprite(clip))
            SetEnabled(clip, false);
        if (!push)
            RemoveFromStack(top);
    }

    gameswf::character* clip = state->m_character.get_ptr();
    m_stack.push_back(state);
    ShowClip(clip, true);
    if ((behavior & INPUT_DISABLE_COVERED) && IsSprite(clip))
        SetEnabled(clip, true);
    SetContext(clip);
    PlayAnim(clip, "show", 0);
    if (behavior & INPUT_MANAGE_FOCUS)
        SetFocusDefault();
    state->Show();
    state->GotFocus();
    state->m_status = State::STATE_SHOWN;
}

void MenuFX::PopMenu()
{
    State* top = GetCurrentState();
    if (!top)
        return;
    const int behavior = GetInputBehavior();
    gameswf::smart_ptr<gameswf::character> clip = top->m_character;
    top->LostFocus();
    top->Hide();
    PlayAnim(clip.get_ptr(), "hide", 0);
    MarkHidden(top);
    if ((behavior & INPUT_DISABLE_COVERED) && IsSprite(clip.get_ptr()))
        SetEnabled(clip.get_ptr(), false);
    SetContext(GetFlashRoot());
    // The hooks above may have changed the stack: remove this screen's topmost entry.
    RemoveFromStack(top);
    State* next = GetCurrentState();
    if (!next)
        return;
    gameswf::character* nextClip = next->m_character.get_ptr();
    ShowClip(nextClip, true);
    if ((behavior & INPUT_DISABLE_COVERED) && IsSprite(nextClip))
        SetEnabled(nextClip, true);
    SetContext(nextClip);
    if (!PlayAnim(nextClip, "focus_in", 0))
        PlayAnim(nextClip, "show", 0);
    if ((behavior & INPUT_MANAGE_FOCUS) && next->m_savedFocus)
    {
        ResetFocus(0);
        SetFocus(next->m_savedFocus.get_ptr(), 0);
    }
    next->GotFocus();
    next->m_status = State::STATE_RESHOWN;
}

void MenuFX::PopAll()
{
    while (!m_stack.empty())
    {
        State* s = m_stack.back();
        m_stack.pop_back();
        s->Hide();
        MarkHidden(s);
    }
    SetContext(GetFlashRoot());
}

void MenuFX::MarkHidden(State* state)
{
    state->m_status = State::STATE_HIDDEN;
    state->m_nHiddenMs = 0;
}

void MenuFX::SetFocusDefault()
{
    const std::vector<gameswf::character*>& buttons =
        FindCharacters(GetContext(), kButtonPattern, kFindVisibleEnabled);
    if (buttons.empty())
        ResetFocus(0);
    else
        SetFocus(buttons.front(), 0);
}

MenuFX::State* MenuFX::GetState(const char* name) const
{
    if (!name)
        return nullptr;
    for (State* s : m_states)
        if (std::strcmp(s->m_name, name) == 0)
            return s;
    return nullptr;
}

MenuFX::State* MenuFX::GetCurrentState() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

bool MenuFX::IsStateInStack(const State* state) const
{
    return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

MenuFX::State* MenuFX::GetStateHandler(gameswf::character* clip) const
{
    if (clip)
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
            if ((*it)->m_character && IsAncestorOrSelf((*it)->m_character.get_ptr(), clip))
                return *it;
    }
    return GetCurrentState();
}

void MenuFX::OnEvent(RenderFX::Event& event)
{
    if (State* s = GetStateHandler(event.character))
        s->OnEvent(event);
}

void MenuFX::OnFSCommand(const char* command, const char* argument)
{
    if (State* top = GetCurrentState())
        top->OnFSCommand(command, argument);
}

bool MenuFX::CanHandleEvent(RenderFX::Event& event)
{
    State* s = GetStateHandler(event.character);
    return s ? s->CanHandleEvent(event) : true;
}

// Only the topmost entry leaves: the same screen may be stacked lower too.
void MenuFX::RemoveFromStack(const State* state)
{
    auto it = std::find(m_stack.rbegin(), m_stack.rend(), state);
    if (it != m_stack.rend())
        m_stack.erase(std::next(it).base());
}

bool MenuFX::IsAncestorOrSelf(const gameswf::character* ancestor, const gameswf::character* clip)
{
    for (const gameswf::character* c = clip; c; c = c->get_parent())
        if (c == ancestor)
            return true;
    return false;
}
