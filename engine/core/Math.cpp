/*
 * Converts between Euler angles in degrees and rotation matrices, building Ry * Rx * Rz and
 * reading the angles back from its entries.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Mat3 rotationFromEuler(Vec3 d) {
    const float cx = std::cos(d.x * kDegToRad), sx = std::sin(d.x * kDegToRad);
    const float cy = std::cos(d.y * kDegToRad), sy = std::sin(d.y * kDegToRad);
    const float cz = std::cos(d.z * kDegToRad), sz = std::sin(d.z * kDegToRad);
    Mat3 r;
    r.m[0][0] = cy * cz + sy * sx * sz;
    r.m[0][1] = -cy * sz + sy * sx * cz;
    r.m[0][2] = sy * cx;
    r.m[1][0] = cx * sz;
    r.m[1][1] = cx * cz;
    r.m[1][2] = -sx;
    r.m[2][0] = -sy * cz + cy * sx * sz;
    r.m[2][1] = sy * sz + cy * sx * cz;
    r.m[2][2] = cy * cx;
    return r;
}

static float wrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (a >= 360.f) a -= 360.f;
    return a;
}

Vec3 eulerFromRotation(const Mat3& r) {
    // Entry [1][2] holds -sin x; rounding may push it past 1, where asin gives NaN.
    const float sx = std::clamp(-r.m[1][2], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        z = std::atan2(r.m[1][0], r.m[1][1]);
        y = std::atan2(r.m[0][2], r.m[2][2]);
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        z = 0;
        // With x = 90, y = 50, z = 20 this gives y = 30, z = 0: the same rotation.
        y = std::atan2(-r.m[2][0], r.m[0][0]);
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

} // namespace engine
