#pragma once

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <string>

namespace game {

// The program's one ad manager: a banner at the bottom centre, shown once as
// soon as the network has one, and a full-screen advert for every raised
// GameState::showAnAd. It survives every screen load; a copy placed on a
// later screen removes its whole object at once. It talks to whatever
// advertising service the engine holds and never sees which one that is.
class AdManager : public engine::Component {
public:
    // The identifiers the build was configured with (7 decimal digits each).
    static const char* const kAndroidGameId;
    static const char* const kIosGameId;
    static constexpr float kBannerPollSeconds = 0.25f;

    // The ad manager in use for this program (empty before the first one).
    static engine::Ref<AdManager>& instance(engine::Engine& engine);

    // Replaced before the first frame on iOS and Android.
    std::string gameId = kIosGameId;
    std::string banner_ad = "BannerTimeTableAd";
    std::string video_ad = "video";
    std::string rewarded_video_ad = "rewardedVideo";

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void ShowAd();
    void ShowRewardedAd();
    // A rewarded advert grants nothing, however it ended.
    void AdFinished(engine::AdResult result);

    engine::Routine ShowBannerWhenReady();
    engine::Routine WaitForAd(bool reward);

    bool testMode() const { return testMode_; }
    // Whether the stored "adsOff" switch keeps every advert away just now.
    bool adsOff() const { return off_; }

private:
    bool readAdsOff();
    void turnOn();
    void turnOff();

    bool testMode_ = false;
    bool off_ = false;
    bool initialised_ = false;
    bool bannerShown_ = false;
    // Bumped when adverts go off: a routine started before sees the change
    // after its next wait and ends without another service call.
    unsigned generation_ = 0;
};

} // namespace game
