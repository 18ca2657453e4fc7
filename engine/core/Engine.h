#pragma once

#include "engine/core/Check.h"
#include "engine/core/Clock.h"
#include "engine/core/WallClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class AdService;
class Animator;
class AudioBackend;
class Camera;
class Input;
class InputSource;
class PhysicsWorld;
class PrefsStore;
class RectTransform;
class Renderer;
class SpriteRenderer;
class UIButton;
class UIRouter;

// One running program's world: its scene objects, screens, clock, randomness,
// physics, input, audio, drawing and preferences. Nothing here is global, so
// several engines can live in one process (the tests do that).
//
// One frame, in this order:
//   input events and UI callbacks
//   -> zero or more fixed physics steps, each: onPhysicsStep of every
//      component, the physics world steps, then trigger-begin callbacks
//   -> onFrame of every component -> timed routines resume
//   -> every enabled animator advances and sets its object's sprite -> draw
//   -> end of frame: due and requested destroys, then a requested screen load.
// onStart runs before whichever of a physics step or a frame pass comes first
// for a component, so objects made mid-frame start before their first pass
// and are left out of the pass that was running when they were made.
//
// A paused frame (see setPaused) keeps the input events, the UI callbacks,
// the draw and the end of frame's immediate destroys and screen load, and
// leaves out everything else.
class Engine {
public:
    struct Options {
        std::uint64_t seed = 1;
        std::int64_t fixedStepMicros = 20000;
        int maxStepsPerFrame = 5;
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- scene objects
    // An empty root object, at the origin.
    GameObject& createObject(std::string name = "GameObject");
    // A copy of a template at `position` with no rotation.
    GameObject& spawn(const Template& recipe, Vec3 position);
    GameObject& spawn(const TemplateRef& recipe, Vec3 position) { return spawn(*recipe, position); }
    // Removes the object (and its children) at the end of the current frame.
    // The caller carries on; asking again changes nothing. Only this engine's
    // own objects: another engine's handle would name one of ours.
    void destroy(GameObject& object);
    // Removes it at the end of the first frame at which `seconds` have passed.
    // A later request never postpones an earlier one. Only this engine's own
    // objects.
    void destroy(GameObject& object, float seconds);
    // The object (a root) survives screen loads.
    void keepAcrossLoads(GameObject& object);
    // Moves the object and everything under it behind every other object in
    // creation order, so it draws over them and its buttons and panels are
    // the topmost; for overlays that outlive the screens built after them.
    void bringToFront(GameObject& object);

    GameObject* get(ObjectHandle handle) const;
    bool isAlive(ObjectHandle handle) const { return get(handle) != nullptr; }
    std::size_t objectCount() const { return liveObjects_; }

    // The first component of exactly type T among the live objects (kept
    // objects and inactive ones included), skipping objects that are asked to
    // be destroyed. An index lookup, not a walk. Finds are for a running
    // engine: not from a removal hook while the engine itself is being torn
    // down, when every object is on its way out and nothing is found.
    template <class T>
    T* findComponent() const;
    // The first live object with this tag that is not asked to be destroyed.
    // Not while the engine is being torn down, as for findComponent.
    GameObject* findWithTag(std::string_view tag) const;

    // Set-up of a screen or a template: onCreate runs once the outermost
    // build has finished, so that the recipe's settings are in place first.
    // Builds nest; each beginBuild is closed by one endBuild before the code
    // that opened it returns, and no frame runs while one is open (its
    // components would wait for their onCreate across the frame). An endBuild
    // with no build open is a mistake.
    void beginBuild() { ++buildDepth_; }
    void endBuild();
    bool building() const { return buildDepth_ > 0; }

    // --- screens
    using ScreenBuilder = std::function<void(Engine&)>;
    // Screens get build positions in the order they are added.
    void addScreen(std::string name, ScreenBuilder build);
    std::size_t screenCount() const { return screens_.size(); }
    const std::string& screenName(std::size_t position) const { return screens_.at(position).name; }
    std::optional<std::size_t> screenPosition(std::string_view name) const;
    // Builds a screen right away; for start-up, outside any frame.
    void startScreen(std::size_t position);
    // The load takes effect at the end of the frame; the last request of a
    // frame wins. Unknown names and positions are logged and ignored.
    void loadScreen(std::size_t position);
    void loadScreen(std::string_view name);
    std::size_t currentScreen() const { return currentScreen_; }

    // --- time and frames
    void runFrame();
    std::uint64_t frameIndex() const { return frameIndex_; }
    std::int64_t timeMicros() const { return nowMicros_; }
    double time() const { return static_cast<double>(nowMicros_) / 1e6; }
    // Seconds since the previous frame; inside a physics step, the step length.
    float deltaTime() const;
    float fixedStep() const { return static_cast<float>(options_.fixedStepMicros) / 1e6f; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    void setClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    // The date, for what is kept with one; the system's unless set.
    const WallClock& wallClock() const { return *wallClock_; }
    void setWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }
    std::uint64_t physicsStepsTaken() const { return physicsSteps_; }
    // The clock's own time at this frame, which runs on through a pause: for
    // what the window needs (redraws, pacing), never for the game.
    std::int64_t clockMicros() const { return clockMicros_; }

    // --- pause
    // A paused engine still polls input, routes pointers and keys to the UI
    // (button callbacks run, panels open and close), draws, and at the end of
    // the frame removes the objects destroy(obj) asked for and loads a
    // requested screen. It skips: physics steps (with their onPhysicsStep and
    // trigger callbacks), pending onStart calls, onFrame, timed routines,
    // animators and delayed destroys. Game time stands still: time() and
    // timeMicros() do not move and deltaTime() reads 0, so a routine waiting
    // 2 s waits 2 s of unpaused time and nothing catches up at the resume;
    // frameIndex() still counts every frame. A frame is paused or not as a
    // whole: setPaused during a frame takes effect from the next one, so
    // whatever pauses from an onFrame sees the rest of its frame run. A
    // screen load ends a pause.
    void setPaused(bool paused) { paused_ = paused; }
    // What was asked last (it takes effect at the next frame).
    bool paused() const { return paused_; }
    // The frame that is running (or ran last) was a paused one.
    bool framePaused() const { return framePaused_; }

    // --- timed routines (see Routine.h)
    // The owner is one of this engine's objects, and not one whose removal
    // has begun: its routines have ended by then, and a new one would outlive
    // it.
    void startRoutine(GameObject& owner, Routine routine);
    std::size_t runningRoutines() const { return routines_.size(); }

    // --- services
    Random& random() { return random_; }
    Log& log() { return log_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    void setInputSource(std::unique_ptr<InputSource> source);
    // Routes the input's pointer events and key presses to the UI buttons
    // and keeps the keyboard focus.
    UIRouter& ui() { return *ui_; }
    const UIRouter& ui() const { return *ui_; }
    AudioBackend& audio() { return *audio_; }
    void setAudioBackend(std::unique_ptr<AudioBackend> backend);
    // The advertising back end; by default one that never has an advert.
    AdService& ads() { return *ads_; }
    void setAdService(std::unique_ptr<AdService> service);
    Renderer& renderer() { return *renderer_; }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    PrefsStore& prefs() { return *prefs_; }
    // The store is the caller's and must outlive the engine's use of it.
    void setPrefs(PrefsStore* store);
    PlatformName platform() const { return platform_; }
    void setPlatform(PlatformName name) { platform_ = name; }
    // Drawable area in pixels.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    // The camera the world is seen through: the first Camera component.
    Camera* mainCamera() const;
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Program-wide state owned by this engine, made on first use and kept for
    // its whole life, across screen loads. One value per type.
    template <class T>
    T& state();

    // Buttons in creation order, for pointer routing and drawing.
    const std::vector<UIButton*>& buttons() const { return buttons_; }

    // Live objects in creation order (for drawing and tests); rebuilt lazily.
    const std::vector<GameObject*>& objectsInOrder() const;

    // What there is to draw, in the order objectsInOrder() gives (creation
    // order, as bringToFront changes it) and on one object in the order its
    // components were added: the sprite renderers of the live objects, and
    // their RectTransforms. Kept as components are attached and removed, so
    // the drawing visits no object without something to draw.
    const std::vector<SpriteRenderer*>& spriteRenderers() const;
    const std::vector<RectTransform*>& rectTransforms() const;

private:
    friend class Animator;
    friend class GameObject;
    friend class RectTransform;
    friend class SpriteRenderer;
    friend class UIButton;

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct ScreenEntry {
        std::string name;
        ScreenBuilder build;
    };
    struct DelayedDestroy {
        std::int64_t dueMicros;
        ObjectHandle handle;
        bool operator>(const DelayedDestroy& o) const { return dueMicros > o.dueMicros; }
    };

    GameObject& newObject(std::string name);
    void componentAttached(Component& c, bool wantsFrame, bool wantsPhysics);
    void tagChanged(GameObject& object, const std::string& oldTag);
    void markPendingDestroy(GameObject& object);
    void removeObject(GameObject& object);
    void runPendingStarts();
    void physicsPass();
    void framePass();
    void routinePass();
    void animationPass();
    void deliverTriggers();
    void endOfFrame();
    void compact();
    void buildScreen(std::size_t position);
    void runCreates();
    void checkBuildsClosed() const;
    void registerButton(UIButton& button) { buttons_.push_back(&button); }
    void registerAnimator(Animator& animator) { animators_.push_back(&animator); }
    void registerSprite(SpriteRenderer& sprite) { sprites_.push_back(&sprite); }
    void registerRect(RectTransform& rect) { rects_.push_back(&rect); }
    static std::pair<std::uint64_t, std::uint64_t> drawPlace(const Component& c);

    Options options_;
    Log log_;
    Random random_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<WallClock> wallClock_ = std::make_unique<SystemWallClock>();
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<InputSource> inputSource_;
    std::unique_ptr<UIRouter> ui_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PrefsStore> ownPrefs_;
    PrefsStore* prefs_ = nullptr;
    PlatformName platform_ = currentPlatform();
    Vec2 screenSize_{1280, 720};
    bool quitRequested_ = false;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveObjects_ = 0;
    std::uint64_t nextOrder_ = 1;
    mutable std::vector<GameObject*> ordered_;
    mutable bool orderedDirty_ = true;

    std::vector<Component*> frameList_;
    std::vector<Component*> physicsList_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingCreate_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::vector<UIButton*> buttons_;
    std::vector<Animator*> animators_;
    // Sorted when read (see spriteRenderers()); a new one or bringToFront
    // may leave them out of order.
    mutable std::vector<SpriteRenderer*> sprites_;
    mutable std::vector<RectTransform*> rects_;
    std::vector<std::unique_ptr<Component>> graveyard_;
    std::vector<std::unique_ptr<GameObject>> objectGraveyard_;
    bool needsCompaction_ = false;
    int buildDepth_ = 0;
    bool runningCreates_ = false;
    bool tearingDown_ = false;

    std::vector<ObjectHandle> destroyQueue_;
    std::vector<DelayedDestroy> delayed_; // a min-heap on dueMicros

    std::vector<Routine::Handle> routines_;
    bool routinesFinished_ = false;

    std::vector<ScreenEntry> screens_;
    std::size_t currentScreen_ = 0;
    std::optional<std::size_t> requestedScreen_;

    std::uint64_t frameIndex_ = 0;
    std::int64_t nowMicros_ = 0; // game time: the clock's less the paused frames'
    std::int64_t clockMicros_ = 0;
    std::int64_t frameMicros_ = 0;
    bool paused_ = false;
    bool framePaused_ = false;
    std::int64_t accumulatorMicros_ = 0;
    std::uint64_t physicsSteps_ = 0;
    bool inPhysicsStep_ = false;

    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

template <class T>
T* Engine::findComponent() const {
    MJ_CHECK(!tearingDown_, "a find while the engine is being torn down", nullptr);
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it == byType_.end()) return nullptr;
    for (Component* c : it->second)
        if (!c->dead_ && !c->object_->pendingDestroy_) return static_cast<T*>(c);
    return nullptr;
}

template <class T>
T& Engine::state() {
    auto& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

} // namespace engine
