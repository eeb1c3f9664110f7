// Quaternion helpers. A quaternion is four floats x, y, z, w (w the scalar part) in a plain array.
#pragma once

// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; the result is not
// normalised. Nearly parallel quaternions blend linearly. result may be a or b.
void QuaternionSlerp(float result[4], float t, const float a[4], const float b[4]);
