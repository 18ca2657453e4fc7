/*
 * Swaps a failure sentence into the notice and later restores what it replaced, driven by the
 * listener's sentence.
 */
#include "game/shared/StoreNotice.h"

#include "engine/core/Engine.h"

#include <utility>

namespace game {

void StoreNotice::savingFailed(std::string sentence) {
    // Only the first failure in a row is kept; a second would otherwise overwrite the earlier
    // notice with the first failure's sentence.
    if (!beforeFailure_) beforeFailure_ = Earlier{text, dismissed};
    text = std::move(sentence);
    dismissed = false;
}

void StoreNotice::savingWorks() {
    if (!beforeFailure_) return;
    text = std::move(beforeFailure_->text);
    dismissed = beforeFailure_->dismissed;
    beforeFailure_.reset();
}

std::function<void(const std::string&)> StoreNotice::savingListener(engine::Engine& engine) {
    return [&engine](const std::string& sentence) {
        StoreNotice& notice = engine.state<StoreNotice>();
        if (sentence.empty()) {
            notice.savingWorks();
        } else {
            notice.savingFailed(sentence);
        }
    };
}

} // namespace game
