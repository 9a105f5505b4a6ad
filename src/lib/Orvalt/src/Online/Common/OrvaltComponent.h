// The root of the online service components: the observer that hears their
// results, the game id and the user id every request carries.
#pragma once

class OrvaltObserver;

class OrvaltComponent
{
public:
    OrvaltComponent() = default;
    // Wipes and releases the user id.
    virtual ~OrvaltComponent();
    OrvaltComponent(const OrvaltComponent&) = delete;
    OrvaltComponent& operator=(const OrvaltComponent&) = delete;

    // Advances the component by one frame (frame thread).
    virtual void Update() = 0;

    // The observer (not owned; null: results go nowhere).
    void RegisterObserver(OrvaltObserver* observer) { m_pObserver = observer; }
    void SetGGI(unsigned int ggi) { m_nGGI = ggi; }
    unsigned int GetGGI() const { return m_nGGI; }
    // Replaces the user id by a copy (null clears it); the old one is wiped.
    void SetUID(const char* uid);
    // The user id, or null until set.
    const char* GetUID() const { return m_pUID; }

protected:
    OrvaltObserver* m_pObserver = nullptr; // not owned
    unsigned int m_nGGI = 0;               // the game's id on the service, 0 when unknown
    char* m_pUID = nullptr;                // owned (new[]); a secret: never traced
};
