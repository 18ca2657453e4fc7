// The horde workload on the engine's own API: components, a timed routine per
// coin, templates spawned and destroyed, trigger callbacks. Compare with
// horde_floor, the same workload on bare Box2D.

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

using namespace engine;

namespace {

constexpr int kGroundLayer = 0;
constexpr int kPlayerLayer = 1;
constexpr int kCoinLayer = 2;
constexpr int kZombieLayer = 3;

struct Counters {
    std::uint64_t zombiesSpawned = 0;
    std::uint64_t coinsSpawned = 0;
};

// State shared by the components through plain pointers. The engine pointer and both templates
// must be set before the first spawn.
struct Horde {
    Engine* engine = nullptr;
    float widen = 1.f; // scales the spawn ranges across
    Counters counters;
    TemplateRef zombie, coin;
    void spawnZombie();
    void spawnCoin();
};

class ZombieChase : public Component {
public:
    Horde* horde = nullptr;
    float speed = 0;
    bool facingRight = false;
    bool hit = false;
    GameObject* player = nullptr;

    // Looks the player up once, by tag, and the physics step uses the pointer unchecked, so a
    // tagged player must exist before the first zombie is spawned.
    void onCreate() override {
        speed = engine().random().range(1.f, 2.5f);
        player = engine().findWithTag("Player");
    }

    void onPhysicsStep() override {
        const Vec3 c = player->position();
        const Vec3 z = gameObject().position();
        if (!(distance(c, z) < 20.f)) return;
        Vec2 start{z.x, z.y}, target{c.x, c.y};
        // A low zombie walks level: with both heights set to -2.8 the difference in y is 0, and
        // the move is purely sideways.
        if (z.y <= -2.74f) {
            start.y = -2.8f;
            target.y = -2.8f;
        }
        const Vec2 d = target - start;
        const float len = d.length();
        const float step = speed * engine().deltaTime();
        // A target within one step is reached exactly rather than overshot, which also keeps a
        // zero length out of the division. With step 0.04 and len 4, the zombie covers a hundredth
        // of the way.
        const Vec2 to = len <= step || len == 0.f ? target : start + d * (step / len);
        gameObject().setPosition({to.x, to.y, 0});
        // Facing is judged from the new position; when both x values are equal it stays as it was.
        if (c.x > to.x && !facingRight) flip();
        else if (c.x < to.x && facingRight) flip();
    }

    void onTriggerBegin(Collider& other) override {
        // The hit flag makes a zombie call for one replacement at most, even if another touch is
        // reported before it is gone. Without it the crowd could grow beyond N.
        if (hit || other.gameObject().tag() != "Player") return;
        hit = true;
        engine().destroy(gameObject());
        horde->spawnZombie();
    }

private:
    // Negating the x scale mirrors the object and keeps its size; the flag must change along with
    // it.
    void flip() {
        Vec3 s = gameObject().localScale();
        s.x = -s.x;
        gameObject().setLocalScale(s);
        facingRight = !facingRight;
    }
};

class CoinBlink : public Component {
public:
    Horde* horde = nullptr;
    bool visible = true;

    void onCreate() override { gameObject().startRoutine(blinkOut()); }

private:
    // The loop toggles 50 times with 49 waits between, so a coin lasts at least 5 + 0.5 + 49 ×
    // 0.03 = 6.97 seconds before it is replaced. The horde pointer is first read after these
    // waits, which lets the template set it after adding the component.
    Routine blinkOut() {
        co_await wait(5.f);
        visible = false;
        co_await wait(0.5f);
        for (int toggles = 1;; ++toggles) {
            visible = !visible;
            if (toggles >= 50) break;
            co_await wait(0.03f);
        }
        engine().destroy(gameObject());
        horde->spawnCoin();
    }
};

// The order of random draws is part of what a seed means: swapping x and y here would give a
// different run.
void Horde::spawnZombie() {
    auto& r = engine->random();
    const float x = r.range(-8.f * widen, 8.f * widen);
    const float y = r.range(-2.7f, 4.f);
    engine->spawn(zombie, {x, y, 0});
    ++counters.zombiesSpawned;
}

void Horde::spawnCoin() {
    auto& r = engine->random();
    const float x = r.range(-7.f * widen, 7.f * widen);
    const float y = r.range(0.f, 4.f);
    GameObject& c = engine->spawn(coin, {x, y, 0});
    const float vx = r.range(-5.f, 5.f);
    const float vy = r.range(5.f, 10.f);
    // The coin template must include a Rigidbody, as the result of the lookup is used unchecked.
    c.getComponent<Rigidbody>()->setVelocity({vx, vy});
    ++counters.coinsSpawned;
}

// Accepts the text only if the whole of it is an unsigned number that fits: "12x", "-5" and an
// empty argument fail. After a failure out may still have changed, as "12x" leaves 12 in it.
bool parseArg(const char* text, std::uint64_t& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && end != text;
}

// Processor time of the whole process, so time spent waiting while other programs run is not
// counted.
double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

constexpr const char* kUsage = "usage: horde_engine [N] [F] [seed] [--wide]\n";
// Under --wide, the count whose crowding every other count keeps: the ground
// and the spawn ranges widen with N.
constexpr std::uint64_t kWideBaseCount = 100;

int main(int argc, char** argv) {
    std::uint64_t n = 1000, frames = 3600, seed = 1;
    // Plain arguments fill these in order, wherever --wide stands: "50 --wide 600" gives n = 50
    // and frames = 600.
    std::uint64_t* slots[] = {&n, &frames, &seed};
    bool wide = false;
    int given = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wide") == 0) {
            wide = true;
            continue;
        }
        // Checked before the slot is indexed, so given never goes past the three slots.
        if (given == 3) {
            std::fprintf(stderr, "horde_engine: too many arguments\n%s", kUsage);
            return 2;
        }
        if (!parseArg(argv[i], *slots[given++])) {
            std::fprintf(stderr, "horde_engine: '%s' is not a whole number\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // With --wide, N = 1000 gives 10: the ground's x scale becomes 160 and zombies appear from -80
    // to 80.
    const float widen = wide ? float(n) / float(kWideBaseCount) : 1.f;

    Engine::Options options;
    options.seed = seed;
    Engine e(options);
    e.physics().setGravity({0, -9.81f});
    // Coins meet nothing but the ground: they pass through the player, the zombies and one
    // another.
    for (int layer = 0; layer < 16; ++layer)
        if (layer != kGroundLayer) e.physics().setLayersCollide(kCoinLayer, layer, false);

    GameObject& ground = e.createObject("ground");
    ground.setLayer(kGroundLayer);
    ground.setPosition({0, -3.7f, 0});
    ground.setLocalScale({16 * widen, 1, 1});
    ground.addComponent<BoxCollider>();

    GameObject& player = e.createObject("character");
    player.setTag("Player");
    player.setLayer(kPlayerLayer);
    // Half of the 1.2 box height below -2.6 is -3.2, the ground top that horde_floor uses, so the
    // player starts at rest height.
    player.setPosition({0, -2.6f, 0});
    auto& body = player.addComponent<Rigidbody>();
    body.setFixedRotation(true);
    body.setSleepingAllowed(false);
    player.addComponent<BoxCollider>().setSize({0.6f, 1.2f});

    Horde horde;
    horde.engine = &e;
    horde.widen = widen;
    // The recipes capture horde by reference and hand its address to the components, so it must
    // stay in place while frames run.
    horde.zombie = makeTemplate("zombie", [&](GameObject& z) {
        z.setLayer(kZombieLayer);
        auto& c = z.addComponent<CircleCollider>();
        c.setRadius(0.35f);
        c.setTrigger(true);
        z.addComponent<ZombieChase>().horde = &horde;
    });
    horde.coin = makeTemplate("coin", [&](GameObject& c) {
        c.setLayer(kCoinLayer);
        c.addComponent<Rigidbody>();
        c.addComponent<CircleCollider>().setRadius(0.2f);
        c.addComponent<CoinBlink>().horde = &horde;
    });
    // The first N of both kinds are spawned before the clock starts; later replacements fall
    // inside the timed frames.
    for (std::uint64_t i = 0; i < n; ++i) horde.spawnZombie();
    for (std::uint64_t i = 0; i < n; ++i) horde.spawnCoin();

    const double start = cpuSeconds();
    for (std::uint64_t f = 0; f < frames; ++f) e.runFrame();
    const double cpu = cpuSeconds() - start;

    // The spawn counts include the first N, so 1200 zombies spawned with N = 1000 means 200 were
    // replaced. With no frames the cost per frame prints as 0 instead of dividing by zero.
    std::printf("frames=%llu steps=%llu zombies_spawned=%llu coins_spawned=%llu cpu_s=%.3f us_per_frame=%.2f\n",
                (unsigned long long)frames, (unsigned long long)e.physicsStepsTaken(),
                (unsigned long long)horde.counters.zombiesSpawned, (unsigned long long)horde.counters.coinsSpawned,
                cpu, frames ? cpu * 1e6 / double(frames) : 0.0);
    return 0;
}
