#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct PhysicsBody;

// A scene object: name, tag, layer, active state, a place in the hierarchy,
// a transform and its components. Objects are made and removed by the Engine.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    ObjectHandle handle() const { return handle_; }
    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    // Physics layers 0 to 15.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Counts the times the object came back into sight (became active in
    // the hierarchy again after it was not), so a reader can tell one
    // showing of a panel from the next even when it missed the hiding.
    std::uint32_t showings() const { return showings_; }

    // True from the destroy request on; finds no longer see the object.
    bool isPendingDestroy() const { return pendingDestroy_; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    // Later objects draw over earlier ones.
    std::uint64_t creationOrder() const { return order_; }

    // --- hierarchy
    GameObject* parent() const { return parent_; }
    // With keepWorld the object stays where it is in the world; otherwise its
    // local transform is kept and it moves with the new parent. The parent is
    // an object of the same engine, and neither this object nor one under it.
    void setParent(GameObject* parent, bool keepWorld = true);
    const std::vector<GameObject*>& children() const { return children_; }
    // A direct child with exactly this name, or null.
    GameObject* findChild(std::string_view name) const;

    // --- transform (rotation as Euler angles in degrees)
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 local);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 worldDegrees);
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale);
    // Product of the scales up the hierarchy (rotations ignored).
    Vec3 lossyScale() const;
    Mat3 worldRotation() const;
    // Moves by `delta` given in the object's own axes (rotation, not scale).
    void translateSelf(Vec3 delta);
    // The object's own x axis in world space.
    Vec3 right() const { return worldRotation() * Vec3{1, 0, 0}; }

    // --- components
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- timed routines owned by this object; not once its removal has begun
    // (see Engine::startRoutine).
    void startRoutine(Routine routine);
    std::size_t runningRoutines() const { return routines_.size(); }

    // Physics' bookkeeping for the body of this object, if it has one.
    PhysicsBody* physicsBody() const { return body_; }

private:
    friend class Engine;
    friend class PhysicsWorld;
    GameObject(Engine& engine, ObjectHandle handle, std::string name, std::uint64_t order);

    void attach(std::unique_ptr<Component> component, bool wantsFrame, bool wantsPhysics);
    void transformChanged(bool scaleChanged);
    void refreshActiveInHierarchy();
    // Used by physics to write a simulated pose back without teleporting the body.
    void setPoseFromBody(Vec3 world, float angleDegrees, bool writeAngle);

    struct WorldPose {
        Mat3 rotation;
        Mat3 linear; // rotation times scale
        Vec3 scale;
        Vec3 position;
    };
    WorldPose worldPose() const;
    const Mat3& localRotation() const;

    Engine* engine_;
    ObjectHandle handle_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::uint32_t showings_ = 0;
    bool pendingDestroy_ = false;
    bool removing_ = false; // its removal has begun: its routines are over
    bool keepAcrossLoads_ = false;
    std::uint64_t order_;
    std::int64_t destroyDueMicros_ = std::numeric_limits<std::int64_t>::max();

    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;

    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat3 localRotation_;
    mutable bool localRotationDirty_ = false;

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Routine::Handle> routines_;
    PhysicsBody* body_ = nullptr;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // A pass only visits the components that override its hook.
    constexpr bool wantsFrame = !std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>;
    constexpr bool wantsPhysics =
        !std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>;
    attach(std::move(owned), wantsFrame, wantsPhysics);
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

} // namespace engine
