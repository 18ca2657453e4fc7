#pragma once

#include "engine/ads/AdService.h"
#include "engine/ads/HouseAdverts.h"
#include "engine/ads/LocalAdPlayer.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;

// An advertising service that needs no network: it shows the house adverts
// the game hands it, on the game clock. Every placement is served; it reads
// ready about a second after the first initialise and while no full-screen
// advert is on screen. A full-screen advert is a modal panel whose close
// button shows after a few seconds; its finish callback hears Completed when
// it was closed after the whole advert, Skipped when closed before.
class LocalAdService : public AdService {
public:
    LocalAdService(Engine& engine, HouseAdverts adverts);

    void initialise(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view placement) override;
    std::optional<AdContent> getPlacementContent(std::string_view placement) override;
    bool isShowableAdvert(const AdContent& content) override;
    void showContent(const AdContent& content, AdFinishCallback onFinish) override;
    void initialiseBanner(std::string_view gameId, bool testMode) override;
    bool isBannerReady(std::string_view placement) override;
    void setBannerPosition(BannerPosition position) override;
    void showBanner(std::string_view placement) override;
    void hideBanner() override;

    // The object that draws the adverts, made on first use.
    LocalAdPlayer& player();

private:
    Engine& engine_;
    HouseAdverts adverts_;
    Ref<LocalAdPlayer> player_;
    std::uint64_t issued_ = 0;
};

} // namespace engine
