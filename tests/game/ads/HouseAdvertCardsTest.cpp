#include "game/ads/HouseAdvertCards.h"
#include "engine/core/Engine.h"
#include "game/art/Art.h"

#include <gtest/gtest.h>

#include <regex>

// A card's sums are read as one thing: a line may end between words, never
// between "2 x 3" and "= 6".
TEST(HouseAdvertCards, NoLineCanEndInsideASum) {
    engine::Engine engine;
    const engine::HouseAdverts adverts = game::houseAdvertCards(engine.state<game::Art>());
    ASSERT_FALSE(adverts.cards.empty());
    const std::regex breakable(R"(\d [x=]|[x=] \d)");
    const std::regex sum("\\d+\xC2\xA0x\xC2\xA0\\d+");
    int sums = 0;
    for (const auto& card : adverts.cards) {
        EXPECT_FALSE(std::regex_search(card.text, breakable)) << card.text;
        EXPECT_EQ(card.text.find('~'), std::string::npos) << card.text;
        for (std::sregex_iterator it(card.text.begin(), card.text.end(), sum), end; it != end; ++it) ++sums;
        EXPECT_TRUE(card.picture) << card.text;
    }
    EXPECT_GT(sums, 0) << "the cards show sums";
}
