#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

// A named recipe that builds a scene object: its components, their settings
// and its children. The object it receives is already named and placed.
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

} // namespace engine
