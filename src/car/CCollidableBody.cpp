/*
 * Runs a knocked object's flight from launch to landing. A successful Collide freezes the launch
 * point, direction and speed and zeroes the update count; Update then derives the position from
 * those values and the count, not from the previous position. The box itself moves, so a later hit
 * is tested where the object landed.
 */
#include "car/CCollidableBody.h"

#include "car/CCarBase.h"
#include "car/CCollideCar.h"
#include "car/CarRaceContext.h"

#include <cmath>

void CCollidableBody::Place(const CCollisionBody& box)
{
    m_box = box;
    m_launchPos = box.m_centre;
    m_dirX = 0.f;
    m_dirZ = 0.f;
    m_launchSpeed = 0.f;
    m_height = 0.f;
    m_nUpdates = 0;
    m_state = kStanding;
}

bool CCollidableBody::Collide(CCarBase& car)
{
    if (m_state == kFlying)
        return false;
    car.ComputeCollisionBody();
    if (!CCollideCar::TestSpheres(car.m_body, m_box))
        return false;
    const int fps = car.GetContext() ? car.GetContext()->GetFPS() : 0;
    // Without a context or a positive frame rate the divisor is 1, which avoids dividing by zero.
    const Vector3d motion = car.m_vel * (1.f / static_cast<float>(fps > 0 ? fps : 1));
    BodyContact contact;
    // The car is not pushed (share 0); only whether the boxes meet counts.
    if (!CCollideCar::CollideBodies(car.m_body, motion, 0.f, m_box, Vector3d(), 1.f, contact))
        return false;

    float dx = m_box.m_centre.x - car.m_body.m_centre.x;
    float dz = m_box.m_centre.z - car.m_body.m_centre.z;
    float len = std::sqrt(dx * dx + dz * dz);
    // Coinciding or non-finite centres give no usable direction, so the car's heading replaces it.
    if (!(len > 0.f) || !std::isfinite(len))
    {
        dx = car.m_dir.x;
        dz = car.m_dir.z;
        len = std::sqrt(dx * dx + dz * dz);
    }
    m_dirX = len > 0.f ? dx / len : 0.f;
    m_dirZ = len > 0.f ? dz / len : 0.f;
    const float speed = std::fabs(car.m_speed) / kKmhPerMs;
    m_launchSpeed = std::isfinite(speed) ? speed : 0.f;
    m_launchPos = m_box.m_centre;
    m_height = 0.f;
    m_nUpdates = 0;
    m_state = kFlying;
    return true;
}

void CCollidableBody::Update()
{
    if (m_state != kFlying)
        return;
    ++m_nUpdates;
    const float n = static_cast<float>(m_nUpdates);
    const float along = n * m_launchSpeed;
    // At 36 km/h the launch speed is 10: heights run 7.5, 10, 7.5, then 0, landing on update 4, 40
    // cm away.
    const float height = n * m_launchSpeed - kGravity * n * n * 0.5f;
    m_box.m_centre.x = m_launchPos.x + m_dirX * along;
    m_box.m_centre.z = m_launchPos.z + m_dirZ * along;
    if (height > 0.f)
    {
        m_height = height;
        m_box.m_centre.y = m_launchPos.y + height;
        return;
    }
    m_height = 0.f;
    m_box.m_centre.y = m_launchPos.y;
    m_state = kLying;
}
