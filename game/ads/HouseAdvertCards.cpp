#include "game/ads/HouseAdvertCards.h"

#include "engine/core/Translate.h"
#include "game/art/Art.h"

#include <string>

namespace game {

namespace {
// U+00A0, which the text renderer never breaks a line at.
constexpr const char* kNoBreakSpace = "\xC2\xA0";
} // namespace

engine::HouseAdverts houseAdvertCards(Art& art) {
    engine::HouseAdverts adverts;
    const struct {
        const char* picture;
        const char* text;
    } cards[] = {
        {"digit9", engine::trLater("Try the 9 times table: the digits of 9, 18, 27 add up to 9!")},
        {"goldCoin", engine::trLater("Every right answer drops a gold coin. Ten coins buy a bomb!")},
        {"digit5", engine::trLater("The 5 times table ends in 5 or 0: 5, 10, 15, 20!")},
        // TRANSLATORS: here and in the cards below, a "~" stands between the
        // parts of a sum, where no line may end; it shows as a space.
        {"timesSign", engine::trLater("3~x~4 is the same as 4~x~3. Learn one, get one free!")},
        {"digit2", engine::trLater("The 4 times table is the 2 times table doubled: 2~x~3~=~6, 4~x~3~=~12!")},
        {"playerJump", engine::trLater("11 times a digit says it twice: 11~x~3~=~33, 11~x~7~=~77!")},
        {"digit0", engine::trLater("The 10 times table puts a 0 on the end: 10~x~6~=~60!")},
    };
    // A "~" joins the parts of a sum, so that no line ends inside one.
    for (const auto& c : cards) {
        std::string text;
        for (const char* p = engine::tr(c.text); *p; ++p)
            text += *p == '~' ? std::string(kNoBreakSpace) : std::string(1, *p);
        adverts.cards.push_back({art.ui(c.picture), std::move(text)});
    }
    adverts.cardFrame = art.ui("adCard");
    adverts.bannerFrame = art.ui("adBanner");
    adverts.closeButton = art.ui("closeButton");
    return adverts;
}

} // namespace game
