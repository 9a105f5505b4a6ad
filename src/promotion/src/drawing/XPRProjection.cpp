/*
 * Carries an object point through two column-major matrices and the viewport to a window position.
 * The outputs are written only after the one check that can refuse the point.
 */
#include "promotion/src/drawing/XPRProjection.h"

namespace xpr
{

void transform_point(float out[4], const float matrix[16], const float in[4])
{
    // Element (row, column) is at index column x 4 + row.
    for (int row = 0; row < 4; ++row)
        out[row] = matrix[row] * in[0] + matrix[4 + row] * in[1] + matrix[8 + row] * in[2] +
                   matrix[12 + row] * in[3];
}

bool gluProject(float objX, float objY, float objZ, const float modelView[16], const float projection[16],
                const int viewport[4], float* winX, float* winY, float* winZ)
{
    const float object[4] = {objX, objY, objZ, 1.f};
    float eye[4];
    float clip[4];
    transform_point(eye, modelView, object);
    transform_point(clip, projection, eye);
    if (clip[3] == 0.f)
        return false;
    // Clip (1, 0, 0, 2) gives x = 0.5; a viewport from 0, 480 wide, puts winX at 1.5 x 480 / 2 =
    // 360.
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    const float z = clip[2] / clip[3];
    *winX = static_cast<float>(viewport[0]) + (1.f + x) * static_cast<float>(viewport[2]) / 2.f;
    *winY = static_cast<float>(viewport[1]) + (1.f + y) * static_cast<float>(viewport[3]) / 2.f;
    *winZ = (1.f + z) / 2.f;
    return true;
}

} // namespace xpr
