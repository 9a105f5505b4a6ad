// Quaternion operations of the animation curves and the pivot hierarchy, on
// plain arrays of four floats in the order x, y, z, w. Every output may alias
// an input.
#pragma once

// out = a b (Hamilton product).
void qMulAB(float* out, const float* a, const float* b);
// out = conj(a) b.
void qMulInvAB(float* out, const float* a, const float* b);
// q = q r.
void qMul(float* q, const float* r);
// All four components of q times s.
void qMul(float* q, float s);
// Negates q when dot(q, ref) < 0; true when it did.
bool qMakeClosest(float* q, const float* ref);
// The rational map of a quaternion B-spline value h onto the unit sphere,
// followed by qFastNormalize. A zero h maps to the identity (0, 0, 0, 1).
void qMap(float* out, const float* h);
// Logarithm in place: w = 0.5 ln |q|^2, v = v atan2(|v|, w) / |v|; a zero
// vector part stays zero.
void qLog(float* q);
// Exponential in place: w = e^w cos |v|, v = v e^w sin |v| / |v|; a zero vector
// part stays zero.
void qExp(float* q);
// Scales q towards unit length by a polynomial in |q|^2 instead of a square
// root; exact only near |q|^2 = 0.959, good enough for a nearly unit q.
void qFastNormalize(float* q);
