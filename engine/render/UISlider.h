#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/UIElement.h"

#include <algorithm>

namespace engine {

// A filled bar. The value always lies between the minimum and the maximum.
class UISlider : public UIElement {
public:
    Color trackColor{0.15f, 0.2f, 0.35f, 0.85f};
    Color fillColor{1.f, 0.78f, 0.1f, 1.f};

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    void setMaxValue(float max) {
        max_ = std::max(max, min_);
        value_ = std::clamp(value_, min_, max_);
    }
    void setValue(float value) { value_ = std::clamp(value, min_, max_); }
    // 0 to 1: how much of the bar is filled.
    float fraction() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

private:
    float min_ = 0, max_ = 1, value_ = 0;
};

} // namespace engine
