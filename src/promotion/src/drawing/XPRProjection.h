// Projection of points with OpenGL's matrices, as the covers' hit boxes need
// it. Matrices are column-major 4 x 4 (as glGetFloatv gives them).
#pragma once

namespace xpr
{

// out = matrix x in (4-vectors); out must not alias in.
void transform_point(float out[4], const float matrix[16], const float in[4]);

// The window position of the object point: model-view, then projection, then
// the perspective divide and the viewport (x, y, width, height): x from the
// viewport's left, y from its bottom, z from 0 (near) to 1 (far). False, with
// the outputs unchanged, when the projected w is 0.
bool gluProject(float objX, float objY, float objZ, const float modelView[16], const float projection[16],
                const int viewport[4], float* winX, float* winY, float* winZ);

} // namespace xpr
