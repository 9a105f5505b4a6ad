// One fade of the engine sound model's on-load / off-load cross-fade: a gain
// that steps along a raised-sine table, one step per update. All fades share one
// table of s_nbFadeFrames + 2 gains from 0 to 1.
#pragma once

class SoundFade
{
public:
    enum State
    {
        FADE_NONE = 0,
        FADE_IN = 1,
        FADE_OUT = 2,
    };

    // Builds the shared table for n steps (n below 0 counts as 0): n + 2 gains,
    // entry i = (sin(-pi/2 + i pi / (n + 1)) + 1) / 2, from 0 to 1.
    static void InitFadeGains(int n);
    // Frees the shared table.
    static void Clean();
    // Entry i of the shared table; 1 when there is no table or i is outside it.
    static float Gain(int i);

    // Ignored while fades remain. Otherwise fading in starts at entry 1 and
    // fading out at entry n, with n fades remaining.
    void StartFade(int state);
    // One fade less: the gain moves one entry on; once no fade is left the next
    // update ends the fade (state none).
    void Update();
    float GetVolume() const { return m_fGain; }
    int GetState() const { return m_nState; }
    int GetNbRemainingFades() const { return m_nRemaining; }
    void ResetSoundFade();

    static float* s_pFadeGains; // owned (new[]); null until InitFadeGains and after Clean
    static int s_nbFadeFrames;  // steps of a fade; the table holds this + 2 entries

private:
    float m_fGain = 0.f;
    int m_nRemaining = 0;
    int m_nState = FADE_NONE;
};
