#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where a banner sits on the screen.
enum class BannerPosition { BottomCenter };

// How a full-screen advert ended, as its finish callback hears it.
enum class AdResult { Completed, Skipped, Failed };

// What a placement holds. Only an advert can be shown; a network may hand out
// other kinds (a promotion, a survey) that the game does not show.
enum class AdContentKind { Advert, Other };

struct AdContent {
    std::string placement;
    AdContentKind kind = AdContentKind::Advert;
    std::uint64_t id = 0; // tells two contents of one placement apart
};

using AdFinishCallback = std::function<void(AdResult)>;

// The advertising back end: a full-screen placement service and a banner
// service, each initialised with the game's identifier at the network. The
// calls are exactly the ones the game's ad manager makes; a back end answers
// on the main thread, between frames, like every other engine service.
class AdService {
public:
    virtual ~AdService() = default;

    // --- full-screen placements
    virtual void initialise(std::string_view gameId, bool testMode) = 0;
    virtual bool isReady(std::string_view placement) = 0;
    // Empty when the placement holds nothing at the moment.
    virtual std::optional<AdContent> getPlacementContent(std::string_view placement) = 0;
    virtual bool isShowableAdvert(const AdContent& content) = 0;
    // A callback, when given, hears once how the advert ended.
    virtual void showContent(const AdContent& content, AdFinishCallback onFinish = {}) = 0;

    // --- banner
    virtual void initialiseBanner(std::string_view gameId, bool testMode) = 0;
    virtual bool isBannerReady(std::string_view placement) = 0;
    virtual void setBannerPosition(BannerPosition position) = 0;
    virtual void showBanner(std::string_view placement) = 0;
    // Takes a shown banner off the screen; nothing when none shows.
    virtual void hideBanner() = 0;
};

// The service of a program without adverts: nothing ever becomes ready, so
// nothing is ever shown.
class NullAdService : public AdService {
public:
    void initialise(std::string_view, bool) override {}
    bool isReady(std::string_view) override { return false; }
    std::optional<AdContent> getPlacementContent(std::string_view) override { return std::nullopt; }
    bool isShowableAdvert(const AdContent&) override { return false; }
    void showContent(const AdContent&, AdFinishCallback) override {}
    void initialiseBanner(std::string_view, bool) override {}
    bool isBannerReady(std::string_view) override { return false; }
    void setBannerPosition(BannerPosition) override {}
    void showBanner(std::string_view) override {}
    void hideBanner() override {}
};

} // namespace engine
