/*
 * Answers the advert calls through one player object in the scene, made when first needed. Either
 * initialise call starts the same simulated load, and until it finishes no content is handed out
 * and banner requests do nothing. Contents carry rising ids, which are checked again before
 * showing and also pick the card.
 */
#include "engine/ads/LocalAdService.h"

#include "engine/core/Engine.h"
#include "engine/render/RectTransform.h"

namespace engine {

LocalAdService::LocalAdService(Engine& engine, HouseAdverts adverts) : engine_(engine), adverts_(std::move(adverts)) {}

// If the Ref has gone empty, a new player is made, and it starts unloaded.
LocalAdPlayer& LocalAdService::player() {
    if (LocalAdPlayer* p = player_.get()) return *p;
    GameObject& root = engine_.createObject("LocalAdverts");
    auto& rt = root.addComponent<RectTransform>();
    rt.position = {0, 0};
    rt.size = {1280, 720};
    auto& p = root.addComponent<LocalAdPlayer>();
    p.adverts = adverts_;
    player_.reset(&p);
    return p;
}

void LocalAdService::initialise(std::string_view, bool) { player().startLoading(); }

bool LocalAdService::isReady(std::string_view) {
    LocalAdPlayer& p = player();
    return p.loaded() && !p.showing();
}

std::optional<AdContent> LocalAdService::getPlacementContent(std::string_view placement) {
    if (!player().loaded()) return std::nullopt;
    // Counting up first makes the first id 1, leaving 0 to mean never issued. Every call uses up
    // an id, shown or not, so the cards move on.
    return AdContent{std::string(placement), AdContentKind::Advert, ++issued_};
}

bool LocalAdService::isShowableAdvert(const AdContent& content) {
    // With two contents issued, ids 1 and 2 pass while 0 and 3 are refused.
    return content.kind == AdContentKind::Advert && content.id > 0 && content.id <= issued_;
}

void LocalAdService::showContent(const AdContent& content, AdFinishCallback onFinish) {
    if (!isShowableAdvert(content)) return;
    player().show(content.id, std::move(onFinish));
}

void LocalAdService::initialiseBanner(std::string_view, bool) { player().startLoading(); }

// Unlike isReady, this stays true while a full-screen card is up.
bool LocalAdService::isBannerReady(std::string_view) { return player().loaded(); }

// The strip has one place, bottom centre.
void LocalAdService::setBannerPosition(BannerPosition) {}

void LocalAdService::showBanner(std::string_view) {
    if (player().loaded()) player().showBanner();
}

void LocalAdService::hideBanner() {
    // Uses the Ref directly, because player() would create a player just to hide nothing.
    if (LocalAdPlayer* p = player_.get()) p->hideBanner();
}

} // namespace engine
