#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Named float parameters that pick an object's animation; the drawing back
// end reads them. A parameter never set reads 0.
class Animator : public Component {
public:
    void setFloat(std::string_view name, float value) { params_[std::string(name)] = value; }
    float getFloat(std::string_view name) const {
        auto it = params_.find(std::string(name));
        return it == params_.end() ? 0.f : it->second;
    }

private:
    std::unordered_map<std::string, float> params_;
};

} // namespace engine
