/*
 * Turns a stored switch and a shared request flag into calls on the engine's advertising service.
 * Each frame reads the switch again, and a change goes through turnOn or turnOff. The showing is
 * left to routines that poll until a placement is ready, and generation_ ties each of them to the
 * stretch of time in which it was started.
 */
#include "game/ads/AdManager.h"

#include "game/shared/GameState.h"
#include "game/shared/KeepFirstCopy.h"
#include "game/shared/StoredKeys.h"

#ifndef MJ_ADS_GAME_ID_ANDROID
#error "MJ_ADS_GAME_ID_ANDROID must be defined by the build"
#endif
#ifndef MJ_ADS_GAME_ID_IOS
#error "MJ_ADS_GAME_ID_IOS must be defined by the build"
#endif

namespace game {

const char* const AdManager::kAndroidGameId = MJ_ADS_GAME_ID_ANDROID;
const char* const AdManager::kIosGameId = MJ_ADS_GAME_ID_IOS;

namespace {
struct Instance {
    engine::Ref<AdManager> ref;
};
} // namespace

engine::Ref<AdManager>& AdManager::instance(engine::Engine& engine) { return engine.state<Instance>().ref; }

void AdManager::onCreate() { keepFirstCopy(*this, instance(engine())); }

void AdManager::onStart() {
    switch (engine().platform()) {
    case engine::PlatformName::IPhone: gameId = kIosGameId; break;
    case engine::PlatformName::Android: gameId = kAndroidGameId; break;
    // Keeps whatever gameId held before, by default the iOS identifier.
    case engine::PlatformName::Other: break;
    }
    // Set before the first frame, so that onFrame sees no change and does not turn adverts on a
    // second time.
    off_ = readAdsOff();
    if (!off_) turnOn();
}

bool AdManager::readAdsOff() { return engine().prefs().getInt(StoredKeys::kAdsOff) == 1; }

void AdManager::turnOn() {
    off_ = false;
    // The service is set up once, at the first turn-on; a start with adverts off leaves it
    // untouched until the switch changes.
    if (!initialised_) {
        engine().ads().initialise(gameId, testMode_);
        engine().ads().initialiseBanner(gameId, testMode_);
        initialised_ = true;
    }
    gameObject().startRoutine(ShowBannerWhenReady());
}

void AdManager::turnOff() {
    off_ = true;
    // Off and on again within one wait still ends the old routine: it holds 0 while the counter is
    // at 1. Testing off_ would miss that.
    ++generation_;
    if (bannerShown_) engine().ads().hideBanner();
    bannerShown_ = false;
}

void AdManager::onFrame() {
    auto& state = engine().state<GameState>();
    const bool off = readAdsOff();
    if (off && !off_) turnOff();
    else if (!off && off_) turnOn();
    if (off_) {
        // Requests raised while adverts are off are dropped, so none pops up later.
        state.showAnAd = false;
        return;
    }
    if (!state.showAnAd) return;
    gameObject().startRoutine(WaitForAd(false));
    state.showAnAd = false;
}

void AdManager::ShowAd() {
    if (!off_) gameObject().startRoutine(WaitForAd(false));
}

void AdManager::ShowRewardedAd() {
    if (!off_) gameObject().startRoutine(WaitForAd(true));
}

void AdManager::AdFinished(engine::AdResult /*result*/) {}

engine::Routine AdManager::ShowBannerWhenReady() {
    const unsigned generation = generation_;
    engine::AdService& ads = engine().ads();
    while (!ads.isBannerReady(banner_ad)) {
        co_await engine::wait(kBannerPollSeconds);
        if (generation != generation_) co_return;
    }
    ads.setBannerPosition(engine::BannerPosition::BottomCenter);
    ads.showBanner(banner_ad);
    bannerShown_ = true;
}

engine::Routine AdManager::WaitForAd(bool reward) {
    // Chosen once: a later change of the fields does not move a pending wait.
    const std::string placement = reward ? rewarded_video_ad : video_ad;
    const unsigned generation = generation_;
    while (!engine().ads().isReady(placement)) {
        co_await engine::nextFrame();
        if (generation != generation_) co_return;
    }
    engine::AdService& ads = engine().ads();
    auto content = ads.getPlacementContent(placement);
    // A ready placement may still have nothing to show; the request then ends without another try.
    if (!content || !ads.isShowableAdvert(*content)) co_return;
    if (reward) {
        // The result may come after this manager is gone, so the callback holds a Ref and asks it
        // first.
        engine::Ref<AdManager> self(this);
        ads.showContent(*content, [self](engine::AdResult result) {
            if (AdManager* m = self.get()) m->AdFinished(result);
        });
        co_return;
    }
    ads.showContent(*content);
    engine().log().info("Normal Ad Plays");
}

} // namespace game
