#pragma once

#include "engine/ads/AdService.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A back end for tests: it writes every call, in order, as one line
// ("isReady video") and answers from its script.
class ScriptedAdService : public AdService {
public:
    enum class Content { Advert, OtherKind, None };
    struct Script {
        // The banner reads ready from this poll on (1 = the first); 0 = never.
        int bannerReadyAtPoll = 1;
        // A placement reads ready from this poll on, counted per placement.
        int readyAtPoll = 1;
        Content content = Content::Advert;
    };

    ScriptedAdService() = default;
    explicit ScriptedAdService(Script script) : script(script) {}

    Script script;
    std::vector<std::string> calls;
    // The finish callbacks handed over with shown contents, in order (empty
    // ones included), so a test can end an advert.
    std::vector<AdFinishCallback> finishCallbacks;

    void initialise(std::string_view gameId, bool testMode) override {
        record("initialise " + std::string(gameId) + (testMode ? " test" : " live"));
    }
    bool isReady(std::string_view placement) override {
        record("isReady " + std::string(placement));
        int& polls = placementPolls_[std::string(placement)];
        return ++polls >= script.readyAtPoll && script.readyAtPoll > 0;
    }
    std::optional<AdContent> getPlacementContent(std::string_view placement) override {
        record("getPlacementContent " + std::string(placement));
        if (script.content == Content::None) return std::nullopt;
        return AdContent{std::string(placement),
                         script.content == Content::Advert ? AdContentKind::Advert : AdContentKind::Other,
                         ++contents_};
    }
    bool isShowableAdvert(const AdContent& content) override {
        record("isShowableAdvert " + content.placement);
        return content.kind == AdContentKind::Advert;
    }
    void showContent(const AdContent& content, AdFinishCallback onFinish) override {
        record("showContent " + content.placement + (onFinish ? " withCallback" : " noCallback"));
        finishCallbacks.push_back(std::move(onFinish));
    }
    void initialiseBanner(std::string_view gameId, bool testMode) override {
        record("initialiseBanner " + std::string(gameId) + (testMode ? " test" : " live"));
    }
    bool isBannerReady(std::string_view placement) override {
        record("isBannerReady " + std::string(placement));
        return ++bannerPolls_ >= script.bannerReadyAtPoll && script.bannerReadyAtPoll > 0;
    }
    void setBannerPosition(BannerPosition position) override {
        record(position == BannerPosition::BottomCenter ? "setBannerPosition bottomCenter" : "setBannerPosition ?");
    }
    void showBanner(std::string_view placement) override { record("showBanner " + std::string(placement)); }
    void hideBanner() override { record("hideBanner"); }

    // How many recorded calls start with `prefix`.
    int count(std::string_view prefix) const {
        int n = 0;
        for (const auto& c : calls)
            if (std::string_view(c).starts_with(prefix)) ++n;
        return n;
    }

private:
    void record(std::string line) { calls.push_back(std::move(line)); }
    std::unordered_map<std::string, int> placementPolls_;
    int bannerPolls_ = 0;
    std::uint64_t contents_ = 0;
};

} // namespace engine
