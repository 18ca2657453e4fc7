/*
 * Converts between screen pixels and world units with one scale for both axes, taken from the
 * screen height.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace engine {

Vec2 Camera::halfExtents() const {
    const Vec2 px = engine().screenSize();
    const float aspect = px.y > 0 ? px.x / px.y : 1.f;
    return {orthographicSize * aspect, orthographicSize};
}

Vec3 Camera::screenToWorld(Vec3 s) const {
    const Vec2 px = engine().screenSize();
    const Vec3 at = gameObject().position();
    // With a size of 5 and 720 pixels of height, one pixel is 10 / 720 units. A height of 0 gives
    // a scale of 0, which maps each point to the camera's own position.
    const float unitsPerPixel = px.y > 0 ? 2.f * orthographicSize / px.y : 0.f;
    return {at.x + (s.x - px.x * 0.5f) * unitsPerPixel, at.y + (s.y - px.y * 0.5f) * unitsPerPixel, at.z};
}

Vec3 Camera::worldToScreen(Vec3 w) const {
    const Vec2 px = engine().screenSize();
    const Vec3 at = gameObject().position();
    const float pixelsPerUnit = orthographicSize > 0 ? px.y / (2.f * orthographicSize) : 0.f;
    return {px.x * 0.5f + (w.x - at.x) * pixelsPerUnit, px.y * 0.5f + (w.y - at.y) * pixelsPerUnit, 0};
}

} // namespace engine
