// A trackside object that a car knocks away: it stands in its box until a car's
// body touches it, then flies away from the car on a parabola and lies where
// it lands. Units: cm; one update is one call of Update (one frame).
#pragma once

#include "Lib3D/Vector3d.h"
#include "car/CCollisionBody.h"

class CCarBase;

class CCollidableBody
{
public:
    // Height lost per update squared: the height after n updates is
    // n x launch speed - kGravity x n^2 / 2.
    static constexpr float kGravity = 5.f; // cm per update^2
    static constexpr float kKmhPerMs = 3.6f;

    enum State
    {
        kStanding = 0, // in its box, waiting for a car
        kFlying = 1,   // knocked away, moved by Update
        kLying = 2,    // landed where its flight ended; a car can knock it again
    };

    CCollidableBody() = default;
    // Places the object standing in `box` (the box's centre is its position).
    void Place(const CCollisionBody& box);

    // Knocks the object away when the car's body touches its box (bounding
    // spheres, then the box test with the car's motion of one frame): it
    // leaves at a launch speed of the car's speed in m/s (|m_speed| / 3.6),
    // taken as cm per update, upwards and horizontally away from the car's
    // body centre (along the car's heading when the centres coincide). True
    // when it was launched; a flying object is not touched again.
    bool Collide(CCarBase& car);
    // One update of a flying object: after n updates it lies n x speed
    // horizontally from its launch point and n x speed - 5 n^2 / 2 above it;
    // when that height is no longer above 0 it lands at the launch height and
    // lies there. Nothing for a standing or lying object.
    void Update();

    State GetState() const { return m_state; }
    // cm above the launch point (0 unless flying).
    float GetHeight() const { return m_height; }
    int GetUpdates() const { return m_nUpdates; }
    float GetLaunchSpeed() const { return m_launchSpeed; }
    const Vector3d& GetPosition() const { return m_box.m_centre; }
    const CCollisionBody& GetBox() const { return m_box; }

private:
    CCollisionBody m_box; // moves with the object
    Vector3d m_launchPos; // cm, centre at the launch
    float m_dirX = 0.f;   // unit horizontal direction of the flight
    float m_dirZ = 0.f;
    float m_launchSpeed = 0.f; // cm per update, upwards and along the direction
    float m_height = 0.f;      // cm above the launch point
    int m_nUpdates = 0;        // updates since the launch
    State m_state = kStanding;
};
