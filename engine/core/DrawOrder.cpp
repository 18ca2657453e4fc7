// The engine's lists of what there is to draw, in drawing order (Engine.h).
#include "engine/core/Engine.h"

#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

template <class T, class Place>
const std::vector<T*>& sortedBy(std::vector<T*>& list, Place place) {
    auto before = [&](T* a, T* b) { return place(*a) < place(*b); };
    // Nearly always in order already: made objects come last.
    if (!std::is_sorted(list.begin(), list.end(), before)) std::sort(list.begin(), list.end(), before);
    return list;
}

} // namespace

// The object's place, then the component's on it: components are numbered
// as they are attached, so on one object the numbers follow its list.
std::pair<std::uint64_t, std::uint64_t> Engine::drawPlace(const Component& c) { return {c.object_->order_, c.order_}; }

const std::vector<SpriteRenderer*>& Engine::spriteRenderers() const { return sortedBy(sprites_, drawPlace); }

const std::vector<RectTransform*>& Engine::rectTransforms() const { return sortedBy(rects_, drawPlace); }

} // namespace engine
