/*
 * Builds house adverts from ordinary scene objects under this component's own object and times
 * them by the engine clock. A request enters through show, which opens a card at once or queues
 * it; pressing the card's close button runs close, which reports the result and opens the next
 * request. onFrame handles what depends on elapsed time or a screen change: revealing the close
 * button, turning the banner and restoring the drawing order. The Refs to the built objects double
 * as state, so a set panel_ or banner_ means that advert is up.
 */
#include "engine/ads/LocalAdPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Translate.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"

namespace engine {

namespace {

// A plain white square, tinted to dim the screen behind a card.
SpriteRef plainPicture() {
    static const SpriteRef picture = makeSprite(
        "localAdShade", {1, 1},
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#ffffff"/></svg>)");
    return picture;
}

GameObject& child(GameObject& parent, const char* name, Rect r) {
    GameObject& o = parent.engine().createObject(name);
    o.setParent(&parent, false);
    auto& rt = o.addComponent<RectTransform>();
    rt.position = {r.x, r.y};
    rt.size = {r.width, r.height};
    return o;
}

UIImage& image(GameObject& parent, const char* name, Rect r, SpriteRef picture, Color color = {}) {
    auto& img = child(parent, name, r).addComponent<UIImage>();
    img.sprite = std::move(picture);
    img.color = color;
    return img;
}

UIText& label(GameObject& parent, const char* name, Rect r, std::string text, float size, TextAlign align, bool bold,
              Color color) {
    auto& t = child(parent, name, r).addComponent<UIText>();
    t.text = std::move(text);
    t.fontSize = size;
    t.align = align;
    t.bold = bold;
    t.color = color;
    return t;
}

// Gives an empty string when the Ref is empty or its object has no UIText, so callers need no
// check of their own.
std::string textOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    UIText* t = o ? o->getComponent<UIText>() : nullptr;
    return t ? t->text : std::string();
}

} // namespace

void LocalAdPlayer::onCreate() {
    engine().keepAcrossLoads(gameObject());
    screenMark_.reset(&engine().createObject("LocalAdvertsScreenMark"));
}

void LocalAdPlayer::startLoading() {
    if (loading_) return;
    loading_ = true;
    loadStartedAt_ = engine().time();
}

// loading_ is tested first because loadStartedAt_ is 0 until startLoading runs; the clock alone
// would count as loaded once it passed loadSeconds.
bool LocalAdPlayer::loaded() const { return loading_ && engine().time() - loadStartedAt_ >= double(loadSeconds); }

bool LocalAdPlayer::showing() const { return static_cast<bool>(panel_); }

// Any index is accepted and wraps round: with 3 cards, index 4 gives card 1. The empty check also
// keeps the remainder from dividing by zero.
const AdCard* LocalAdPlayer::card(std::size_t index) const {
    if (adverts.cards.empty()) return nullptr;
    return &adverts.cards[index % adverts.cards.size()];
}

void LocalAdPlayer::show(std::uint64_t id, AdFinishCallback onFinish) {
    if (showing()) {
        queue_.push_back({id, std::move(onFinish)});
        return;
    }
    open({id, std::move(onFinish)});
}

// Must run only while no advert is showing, since it overwrites the Refs, start time and callback
// of the current one; show and close both check first.
void LocalAdPlayer::open(Pending advert) {
    GameObject& panel = child(gameObject(), "LocalAdvert", {0, 0, 1280, 720});
    auto& modal = panel.addComponent<UIPanel>();
    modal.modal = true;
    image(panel, "Shade", {0, 0, 1280, 720}, plainPicture(), {0.06f, 0.08f, 0.2f, 0.72f});
    GameObject& frame = image(panel, "Card", {240, 60, 800, 560}, adverts.cardFrame).gameObject();
    label(frame, "Badge", {44, 34, 240, 36}, tr("Advert"), 22, TextAlign::Left, true, adverts.ink);
    // Ids count from 1, so id 1 takes card 0 and, with 3 cards, id 4 comes back to it. Id 0 is
    // caught because the unsigned subtraction would wrap to a huge number.
    const AdCard* c = card(advert.id > 0 ? std::size_t(advert.id - 1) : 0);
    if (c) image(frame, "Picture", {300, 90, 200, 200}, c->picture);
    cardText_.reset(
        &label(frame, "Text", {60, 310, 680, 210}, c ? c->text : "", 36, TextAlign::Center, true, adverts.ink)
             .gameObject());
    auto& closeButton = image(frame, "Close", {696, 24, 80, 80}, adverts.closeButton).gameObject().addComponent<UIButton>();
    closeButton.onClick.push_back([this] { close(); });
    modal.setBackButton(closeButton);
    // Shown only after a while, so the card is seen before it can go.
    closeButton.gameObject().setActive(false);
    close_.reset(&closeButton.gameObject());
    panel_.reset(&panel);
    // Both the close button's delay and the Completed or Skipped result are measured from here.
    shownAt_ = engine().time();
    onFinish_ = std::move(advert.onFinish);
}

void LocalAdPlayer::close() {
    GameObject* panel = panel_.get();
    if (!panel) return;
    // With the default times, closing after 3 seconds gives Skipped and after 6 or more gives
    // Completed.
    const AdResult result =
        engine().time() - shownAt_ >= double(advertSeconds) ? AdResult::Completed : AdResult::Skipped;
    engine().destroy(*panel);
    panel_.reset(nullptr);
    close_.reset(nullptr);
    cardText_.reset(nullptr);
    // The callback may ask for another advert; this one is done first.
    AdFinishCallback finish = std::move(onFinish_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onFinish_ = {};
    if (finish) finish(result);
    // Asked again because the callback may have called show, which opens at once now that panel_
    // is empty. The queue then waits until that advert closes.
    if (!showing() && !queue_.empty()) {
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        open(std::move(next));
    }
}

UIButton* LocalAdPlayer::closeButton() const {
    GameObject* o = close_.get();
    return o ? o->getComponent<UIButton>() : nullptr;
}

bool LocalAdPlayer::closeVisible() const {
    GameObject* o = close_.get();
    return o && o->activeInHierarchy();
}

std::string LocalAdPlayer::bannerText() const { return textOf(bannerText_); }
std::string LocalAdPlayer::cardText() const { return textOf(cardText_); }

// A call while the strip is up changes nothing, so the current card and its turn time stay.
void LocalAdPlayer::showBanner() {
    if (banner_) return;
    GameObject& strip = child(gameObject(), "LocalBanner", kBannerRect);
    image(strip, "Frame", {0, 0, kBannerRect.width, kBannerRect.height}, adverts.bannerFrame);
    bannerPicture_.reset(&image(strip, "Picture", {10, 4, 56, 56}, nullptr).gameObject());
    bannerText_.reset(&label(strip, "Text", {74, 4, 556, 56}, "", 19, TextAlign::Left, true, adverts.ink).gameObject());
    banner_.reset(&strip);
    // Comes last because it fills the picture and text through the Refs set above.
    setBannerCard(0);
}

void LocalAdPlayer::hideBanner() {
    if (GameObject* strip = banner_.get()) engine().destroy(*strip);
    banner_.reset(nullptr);
    bannerPicture_.reset(nullptr);
    bannerText_.reset(nullptr);
}

// The index is stored unwrapped, as card does the wrapping. Each call also restarts the turn
// interval.
void LocalAdPlayer::setBannerCard(std::size_t index) {
    bannerCard_ = index;
    bannerTurnedAt_ = engine().time();
    const AdCard* c = card(index);
    if (GameObject* p = bannerPicture_.get()) p->getComponent<UIImage>()->sprite = c ? c->picture : nullptr;
    if (GameObject* t = bannerText_.get()) t->getComponent<UIText>()->text = c ? c->text : "";
}

void LocalAdPlayer::onFrame() {
    if (!screenMark_) {
        // A screen was built after these adverts: draw them over it again.
        screenMark_.reset(&engine().createObject("LocalAdvertsScreenMark"));
        // Runs once per lost mark, since the new mark keeps this branch closed until it too is
        // gone.
        engine().bringToFront(gameObject());
    }
    const double now = engine().time();
    if (GameObject* c = close_.get(); c && !c->activeSelf() && now - shownAt_ >= double(closeAfterSeconds))
        c->setActive(true);
    // A single card never turns. The next interval counts from this frame, so a late frame turns
    // one card and does not catch up.
    if (banner_ && adverts.cards.size() > 1 && now - bannerTurnedAt_ >= double(bannerTurnSeconds))
        setBannerCard(bannerCard_ + 1);
}

} // namespace engine
