#pragma once

#include "engine/ads/AdService.h"
#include "engine/ads/HouseAdverts.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include "engine/render/RectTransform.h"

#include <deque>
#include <string>

namespace engine {

class UIButton;

// The local advert service's scene object: it draws the house banner and
// full-screen cards over every screen and times them on the game clock, so
// headless runs see the same adverts at the same frames. It is kept across
// loads and brought in front of each newly built screen.
class LocalAdPlayer : public Component {
public:
    HouseAdverts adverts;
    float loadSeconds = 1.f;       // from the first initialise to ready
    float closeAfterSeconds = 3.f; // before the close button shows
    float advertSeconds = 6.f;     // closed earlier, an advert was skipped
    float bannerTurnSeconds = 10.f;

    // The banner strip in the 1280 x 720 reference layout, bottom centre.
    static constexpr Rect kBannerRect{320, 656, 640, 64};

    // Starts the simulated load; later calls change nothing.
    void startLoading();
    bool loaded() const;
    // A full-screen advert is on screen.
    bool showing() const;
    // Shows the card now, or after the one on screen has been closed.
    void show(std::uint64_t id, AdFinishCallback onFinish);
    void showBanner();
    // Removes the banner strip; showBanner may bring it back.
    void hideBanner();

    // The close button of the advert on screen, or null (also while it is
    // still hidden: see closeVisible).
    UIButton* closeButton() const;
    bool closeVisible() const;
    bool bannerShown() const { return static_cast<bool>(banner_); }
    // The text on the banner, or on the shown card; empty when none.
    std::string bannerText() const;
    std::string cardText() const;

    void onCreate() override;
    void onFrame() override;

private:
    struct Pending {
        std::uint64_t id;
        AdFinishCallback onFinish;
    };
    void open(Pending advert);
    void close();
    void setBannerCard(std::size_t index);
    const AdCard* card(std::size_t index) const;

    bool loading_ = false;
    double loadStartedAt_ = 0;

    Ref<GameObject> panel_;
    Ref<GameObject> close_;
    Ref<GameObject> cardText_;
    double shownAt_ = 0;
    AdFinishCallback onFinish_;
    std::deque<Pending> queue_;

    Ref<GameObject> banner_;
    Ref<GameObject> bannerPicture_;
    Ref<GameObject> bannerText_;
    std::size_t bannerCard_ = 0;
    double bannerTurnedAt_ = 0;

    // Made on each screen and gone with it: when it is gone, a new screen
    // was built over this object.
    Ref<GameObject> screenMark_;
};

} // namespace engine
