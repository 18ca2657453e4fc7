#pragma once

#include "engine/core/Handle.h"

#include <type_traits>

namespace engine {

class Engine;
class GameObject;

bool isObjectAlive(const Engine& engine, ObjectHandle handle);

// A weak reference to a component (or, with T = GameObject, an object). It
// reads as empty once the object is removed, never dangling.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { reset(target); }

    void reset(T* target) {
        ptr_ = target;
        if (target) {
            if constexpr (std::is_same_v<T, GameObject>) {
                engine_ = &target->engine();
                handle_ = target->handle();
            } else {
                engine_ = &target->engine();
                handle_ = target->gameObject().handle();
            }
        } else {
            engine_ = nullptr;
            handle_ = {};
        }
    }

    T* get() const { return ptr_ && isObjectAlive(*engine_, handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    Engine* engine_ = nullptr;
    ObjectHandle handle_;
};

} // namespace engine
