#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace game {

// A component of which one program keeps exactly one: Instance finds it in
// the screen, or makes an object named after T that carries it. A copy
// created while another lives removes its whole object. The instance is
// per running program (kept in the engine's state), not a global.
template <class T>
class Singleton : public engine::Component {
public:
    static T& Instance(engine::Engine& engine) {
        auto& slot = engine.state<Slot>().m_instance;
        if (!slot) slot.reset(engine.findComponent<T>());
        if (!slot) {
            engine::GameObject& obj = engine.createObject(className());
            slot.reset(&obj.addComponent<T>());
        }
        return *slot.get();
    }

    void onCreate() override {
        auto& slot = engine().state<Slot>().m_instance;
        if (slot && slot.get() != this) {
            engine().destroy(gameObject());
            return;
        }
        slot.reset(static_cast<T*>(this));
    }

    // T's class name without its namespaces.
    static std::string className() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        const auto colons = name.rfind("::");
        return colons == std::string::npos ? name : name.substr(colons + 2);
    }

private:
    struct Slot {
        engine::Ref<T> m_instance;
    };
};

} // namespace game
