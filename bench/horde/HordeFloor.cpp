// horde_floor: the horde workload on bare Box2D, with plain structs in vectors and no engine
// around it. Whatever horde_engine costs beyond this program's time is the engine's overhead.
//
// Usage: horde_floor [N] [F] [seed] [--wide]
//   N       zombies and coins kept alive at all times (default 1000)
//   F       frames to simulate (default 3600, one minute of game time)
//   seed    PRNG seed (default 1)
//   --wide  the ground and the spawn ranges widen with N, so that the zombies and coins per unit
//           of ground stay those of N = 100

#include <box2d/box2d.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// --- Clock -----------------------------------------------------------------------------------
// Time is kept in integer microseconds so that the step count for a given frame count is exact
// and never depends on float rounding.

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kFramesPerSecond = 60;
constexpr std::int64_t kStepUs = 20'000;
constexpr int kMaxStepsPerFrame = 5;
constexpr float kStepSeconds = 0.02f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

std::int64_t frameEndUs(std::int64_t frame) { return frame * kMicrosPerSecond / kFramesPerSecond; }

std::int64_t secondsToUs(double seconds) { return std::llround(seconds * 1e6); }

// --- World layout ----------------------------------------------------------------------------

constexpr float kGravityY = -9.81f;
constexpr float kGroundHalfWidth = 8.0f;
constexpr float kGroundTop = -3.2f;
constexpr float kGroundThickness = 1.0f;

constexpr float kCharacterHalfWidth = 0.3f;
constexpr float kCharacterHalfHeight = 0.6f;
constexpr float kCharacterX = 0.0f;
constexpr float kCharacterY = -2.6f;

constexpr float kZombieRadius = 0.35f;
constexpr float kZombieMinX = -8.0f, kZombieMaxX = 8.0f;
constexpr float kZombieMinY = -2.7f, kZombieMaxY = 4.0f;
constexpr float kZombieMinSpeed = 1.0f, kZombieMaxSpeed = 2.5f;
constexpr float kChaseRange = 20.0f;
// Zombies this low walk along the ground line instead of homing in on the character's centre.
constexpr float kGroundWalkBelowY = -2.74f;
constexpr float kGroundWalkY = -2.8f;

constexpr float kCoinRadius = 0.2f;
constexpr float kCoinMinX = -7.0f, kCoinMaxX = 7.0f;
constexpr float kCoinMinY = 0.0f, kCoinMaxY = 4.0f;
constexpr float kCoinMinVx = -5.0f, kCoinMaxVx = 5.0f;
constexpr float kCoinMinVy = 5.0f, kCoinMaxVy = 10.0f;
const std::int64_t kCoinShowUs = secondsToUs(5.0);
const std::int64_t kCoinHiddenUs = secondsToUs(0.5);
const std::int64_t kCoinToggleGapUs = secondsToUs(0.03);
constexpr int kCoinToggles = 50;

// Collision categories. Zombies only need to see the character, and coins only bounce on the
// ground; every other pair is turned away before it becomes a contact. (The broad phase still
// finds those pairs: Box2D applies masks only after its tree query.)
constexpr std::uint16_t kGroundBits = 0x0001;
constexpr std::uint16_t kCharacterBits = 0x0002;
constexpr std::uint16_t kZombieBits = 0x0004;
constexpr std::uint16_t kCoinBits = 0x0008;

// --- Randomness ------------------------------------------------------------------------------
// xoshiro256** seeded through splitmix64: fast, tiny and identical on every platform, unlike
// the standard distributions.

std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Rng {
  std::array<std::uint64_t, 4> state{};

  explicit Rng(std::uint64_t seed) {
    for (std::uint64_t& word : state) word = splitMix64(seed);
  }

  std::uint64_t next() {
    const std::uint64_t result = rotateLeft(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotateLeft(state[3], 45);
    return result;
  }

  // Uniform in [a, b], both ends included: 53 random bits scaled by 1 / (2^53 - 1).
  float uniform(float a, float b) {
    constexpr double kScale = 1.0 / double((std::uint64_t{1} << 53) - 1);
    const double unit = double(next() >> 11) * kScale;
    return float(double(a) + (double(b) - double(a)) * unit);
  }
};

// --- Entities --------------------------------------------------------------------------------

struct Zombie {
  b2Body* body = nullptr;
  float speed = 0.0f;
  float scaleX = 1.0f;
  bool facingRight = true;
  // Spawn number of the zombie now in this slot; a touch event recorded for an earlier
  // occupant, or a second event for one already replaced, no longer matches and is dropped.
  std::uint64_t serial = 0;
};

// Where a coin's routine is suspended: each value names the wait it is sitting in.
enum class CoinStage : std::uint8_t {
  Showing,   // visible, waiting to hide
  Blinking,  // waiting for the next visibility toggle (the first wait is the hidden pause)
  Finished,  // routine over; the coin is gone and its slot awaits a new one
};

struct Coin {
  b2Body* body = nullptr;
  bool visible = true;
  CoinStage stage = CoinStage::Showing;
  int toggles = 0;
  std::int64_t dueUs = 0;
};

struct ZombieTouch {
  std::size_t slot;
  std::uint64_t serial;
};

// Box2D reports contacts from inside Step, where the world is locked, so touches are only
// written down here and acted on once the step has returned.
class TouchRecorder final : public b2ContactListener {
 public:
  TouchRecorder(const std::vector<Zombie>& zombies, std::vector<ZombieTouch>& touches)
      : zombies(zombies), touches(touches) {}

  void BeginContact(b2Contact* contact) override {
    record(contact->GetFixtureA(), contact->GetFixtureB());
    record(contact->GetFixtureB(), contact->GetFixtureA());
  }

 private:
  void record(b2Fixture* zombieSide, const b2Fixture* otherSide) {
    if (zombieSide->GetFilterData().categoryBits != kZombieBits) return;
    if (otherSide->GetFilterData().categoryBits != kCharacterBits) return;
    const std::size_t slot = zombieSide->GetBody()->GetUserData().pointer;
    touches.push_back({slot, zombies[slot].serial});
  }

  const std::vector<Zombie>& zombies;
  std::vector<ZombieTouch>& touches;
};

b2Vec2 moveTowards(b2Vec2 from, b2Vec2 to, float maxDistance) {
  const b2Vec2 delta = to - from;
  const float distance = delta.Length();
  if (distance <= maxDistance) return to;
  return from + (maxDistance / distance) * delta;
}

// --- Simulation ------------------------------------------------------------------------------

class Horde {
 public:
  // `widen` scales the ground and the spawn ranges across.
  Horde(int count, std::uint64_t seed, float widen)
      : widen(widen), world(b2Vec2(0.0f, kGravityY)), rng(seed), recorder(zombies, touches) {
    world.SetContactListener(&recorder);
    createGround();
    createCharacter();
    zombies.resize(std::size_t(count));
    coins.resize(std::size_t(count));
    for (std::size_t slot = 0; slot < zombies.size(); ++slot) spawnZombie(slot);
    for (Coin& coin : coins) spawnCoin(coin, 0);
  }

  Horde(const Horde&) = delete;  // the world holds a pointer to our recorder
  Horde& operator=(const Horde&) = delete;

  void runFrame(std::int64_t frame) {
    const std::int64_t nowUs = frameEndUs(frame);
    accumulatorUs += nowUs - previousUs;
    previousUs = nowUs;

    int taken = 0;
    while (accumulatorUs >= kStepUs && taken < kMaxStepsPerFrame) {
      step();
      accumulatorUs -= kStepUs;
      ++taken;
    }
    // After a stall, drop the whole steps we could not afford rather than spiralling; keep the
    // fraction so the step phase is undisturbed.
    if (accumulatorUs >= kStepUs) accumulatorUs %= kStepUs;

    resumeCoins(nowUs);
    replaceCoins(nowUs);
  }

  std::int64_t steps = 0;
  std::uint64_t zombiesSpawned = 0;
  std::uint64_t coinsSpawned = 0;

 private:
  void createGround() {
    b2BodyDef def;
    def.position.Set(0.0f, kGroundTop - kGroundThickness / 2);
    b2Body* ground = world.CreateBody(&def);

    b2PolygonShape box;
    box.SetAsBox(kGroundHalfWidth * widen, kGroundThickness / 2);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.filter.categoryBits = kGroundBits;
    fixture.filter.maskBits = kCharacterBits | kCoinBits;
    ground->CreateFixture(&fixture);
  }

  void createCharacter() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(kCharacterX, kCharacterY);
    def.fixedRotation = true;
    // A resting body would fall asleep and stop its contacts being updated, so zombies walking
    // into an idle character would never be noticed.
    def.allowSleep = false;
    character = world.CreateBody(&def);

    b2PolygonShape box;
    box.SetAsBox(kCharacterHalfWidth, kCharacterHalfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    fixture.filter.categoryBits = kCharacterBits;
    fixture.filter.maskBits = kGroundBits | kZombieBits;
    character->CreateFixture(&fixture);
  }

  void spawnZombie(std::size_t slot) {
    const float x = rng.uniform(kZombieMinX * widen, kZombieMaxX * widen);
    const float y = rng.uniform(kZombieMinY, kZombieMaxY);
    const float speed = rng.uniform(kZombieMinSpeed, kZombieMaxSpeed);

    // Kinematic: zombies are placed by hand every step and must not be pushed by anything.
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(x, y);
    def.userData.pointer = slot;
    b2Body* body = world.CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = kZombieRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.isSensor = true;
    fixture.filter.categoryBits = kZombieBits;
    fixture.filter.maskBits = kCharacterBits;
    body->CreateFixture(&fixture);

    zombies[slot] = Zombie{.body = body, .speed = speed, .serial = ++zombiesSpawned};
  }

  void spawnCoin(Coin& coin, std::int64_t nowUs) {
    const float x = rng.uniform(kCoinMinX * widen, kCoinMaxX * widen);
    const float y = rng.uniform(kCoinMinY, kCoinMaxY);
    const float vx = rng.uniform(kCoinMinVx, kCoinMaxVx);
    const float vy = rng.uniform(kCoinMinVy, kCoinMaxVy);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x, y);
    def.linearVelocity.Set(vx, vy);
    b2Body* body = world.CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = kCoinRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.filter.categoryBits = kCoinBits;
    fixture.filter.maskBits = kGroundBits;
    body->CreateFixture(&fixture);

    // The routine starts at once and runs up to its first wait.
    coin = Coin{.body = body, .dueUs = nowUs + kCoinShowUs};
    ++coinsSpawned;
  }

  void step() {
    const b2Vec2 target = character->GetPosition();
    for (Zombie& zombie : zombies) chase(zombie, target);
    world.Step(kStepSeconds, kVelocityIterations, kPositionIterations);
    replaceTouchedZombies();
    ++steps;
  }

  static void chase(Zombie& zombie, b2Vec2 target) {
    const b2Vec2 position = zombie.body->GetPosition();
    if (b2Distance(position, target) >= kChaseRange) return;

    b2Vec2 from = position;
    b2Vec2 to = target;
    if (position.y <= kGroundWalkBelowY) {
      from.y = kGroundWalkY;
      to.y = kGroundWalkY;
    }
    zombie.body->SetTransform(moveTowards(from, to, zombie.speed * kStepSeconds), 0.0f);

    // Facing is judged from where the zombie stood when it decided to move this step.
    if (target.x > position.x && !zombie.facingRight) {
      flip(zombie);
    } else if (target.x < position.x && zombie.facingRight) {
      flip(zombie);
    }
  }

  static void flip(Zombie& zombie) {
    zombie.scaleX = -zombie.scaleX;
    zombie.facingRight = !zombie.facingRight;
  }

  void replaceTouchedZombies() {
    for (const ZombieTouch& touch : touches) {
      if (zombies[touch.slot].serial != touch.serial) continue;
      world.DestroyBody(zombies[touch.slot].body);
      spawnZombie(touch.slot);
    }
    touches.clear();
  }

  // Resumes every routine whose wait is due and runs it to its next wait.
  void resumeCoins(std::int64_t nowUs) {
    for (std::size_t slot = 0; slot < coins.size(); ++slot) {
      Coin& coin = coins[slot];
      if (coin.stage == CoinStage::Finished || nowUs < coin.dueUs) continue;
      switch (coin.stage) {
        case CoinStage::Showing:
          coin.visible = false;
          coin.stage = CoinStage::Blinking;
          coin.dueUs = nowUs + kCoinHiddenUs;
          break;
        case CoinStage::Blinking:
          coin.visible = !coin.visible;
          if (++coin.toggles < kCoinToggles) {
            coin.dueUs = nowUs + kCoinToggleGapUs;
          } else {
            world.DestroyBody(coin.body);
            coin.body = nullptr;
            coin.stage = CoinStage::Finished;
            finishedCoins.push_back(slot);
          }
          break;
        case CoinStage::Finished:
          break;
      }
    }
  }

  void replaceCoins(std::int64_t nowUs) {
    for (std::size_t slot : finishedCoins) spawnCoin(coins[slot], nowUs);
    finishedCoins.clear();
  }

  float widen;
  b2World world;
  Rng rng;
  b2Body* character = nullptr;
  std::vector<Zombie> zombies;
  std::vector<Coin> coins;
  std::vector<ZombieTouch> touches;
  std::vector<std::size_t> finishedCoins;
  TouchRecorder recorder;
  std::int64_t previousUs = 0;
  std::int64_t accumulatorUs = 0;
};

// --- Command line ----------------------------------------------------------------------------

constexpr long long kMaxCount = 1'000'000;
// Under --wide, the count whose crowding every other count keeps.
constexpr long long kWideBaseCount = 100;
constexpr long long kMaxFrames = 1'000'000'000;

template <typename T>
bool parseNumber(std::string_view text, T low, T high, T& out) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

int usageError(const char* what, const char* text, const char* expected) {
  std::fprintf(stderr, "horde_floor: bad %s '%s' (expected %s)\n", what, text, expected);
  std::fprintf(stderr, "usage: horde_floor [N] [F] [seed] [--wide]\n");
  return 2;
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  long long count = 1000;
  long long frames = 3600;
  std::uint64_t seed = 1;
  bool wide = false;

  std::vector<std::string_view> numbers;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--wide") wide = true;
    else numbers.push_back(arg);
  }
  if (numbers.size() > 3) {
    std::fprintf(stderr, "horde_floor: too many arguments\nusage: horde_floor [N] [F] [seed] [--wide]\n");
    return 2;
  }
  if (numbers.size() > 0 && !parseNumber(numbers[0], 1LL, kMaxCount, count)) {
    return usageError("N", numbers[0].data(), "an integer from 1 to 1000000");
  }
  if (numbers.size() > 1 && !parseNumber(numbers[1], 1LL, kMaxFrames, frames)) {
    return usageError("F", numbers[1].data(), "an integer from 1 to 1000000000");
  }
  if (numbers.size() > 2 &&
      !parseNumber(numbers[2], std::uint64_t{0}, UINT64_MAX, seed)) {
    return usageError("seed", numbers[2].data(), "an unsigned 64-bit integer");
  }

  Horde horde(int(count), seed, wide ? float(count) / float(kWideBaseCount) : 1.0f);

  const double startCpu = processCpuSeconds();
  for (long long frame = 1; frame <= frames; ++frame) horde.runFrame(frame);
  const double cpuSeconds = processCpuSeconds() - startCpu;

  std::printf("frames=%lld steps=%lld zombies_spawned=%llu coins_spawned=%llu cpu_s=%.3f "
              "us_per_frame=%.2f\n",
              frames, static_cast<long long>(horde.steps),
              static_cast<unsigned long long>(horde.zombiesSpawned),
              static_cast<unsigned long long>(horde.coinsSpawned), cpuSeconds,
              cpuSeconds * 1e6 / double(frames));
  return 0;
}
