/*
 * Builds the title, table-choice and game screens in a real engine and measures what stands on
 * them. The parameterised tests apply the same rules to each of the three: named objects exist,
 * rectangles stay in the 1280 by 720 frame, labels and banner keep clear of each other, cards
 * carry titles and pictures have drawings. The single tests cover matters of one screen, such as
 * the ground's height, the trees behind the table buttons and the way to quit. Each test makes its
 * own Screen, which has run one frame before anything is read, and finds objects by name or path.
 */
#include "engine/ads/LocalAdPlayer.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoredKeys.h"

#include "tests/game/layouts/LayoutChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

using namespace engine;
using testsupport::overlaps;

namespace {

// Owns the engine, so object pointers taken from it are good just as long as the Screen lives.
struct Screen {
    Engine engine;
    explicit Screen(const char* name) {
        // Seen once, so the title shows its own layout; on a fresh store the
        // tutorial's first page is a panel over it.
        engine.prefs().setInt(game::StoredKeys::kTutorial, 1);
        // Registration comes first, because the position looked up on the next line is
        // dereferenced without a check.
        game::registerScreens(engine);
        engine.startScreen(*engine.screenPosition(name));
        engine.runFrame();
    }
    // The first part of the path is sought among all the engine's objects, and the later parts
    // step down through children. If the path breaks off under one object, the next object of the
    // same name is tried, and null comes back when none has it.
    GameObject* find(const std::string& path) const {
        // "Parent/child" looks a child up under the first object of that name.
        const auto slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* o : engine.objectsInOrder()) {
            if (o->name() != head) continue;
            if (slash == std::string::npos) return o;
            GameObject* at = o;
            std::string rest = path.substr(slash + 1);
            // For "Canvas/SoundSettings/MusicToggle" the rest starts as
            // "SoundSettings/MusicToggle": the first turn steps to SoundSettings and leaves
            // "MusicToggle", the second steps to that and leaves nothing. A missing child makes
            // `at` null and ends the walk.
            while (at && !rest.empty()) {
                const auto s = rest.find('/');
                at = at->findChild(rest.substr(0, s));
                // The last part needs its own case: npos + 1 wraps to 0, so substr would return
                // the same name again and the loop would look for it under itself.
                rest = s == std::string::npos ? "" : rest.substr(s + 1);
            }
            if (at) return at;
        }
        return nullptr;
    }
};

} // namespace

// One screen's expectations. Both lists hold paths for Screen::find; those in `hidden` must exist
// and also start switched off.
struct ScreenNames {
    const char* screen;
    std::vector<std::string> names;
    std::vector<std::string> hidden;
};

class ScreenLayouts : public ::testing::TestWithParam<ScreenNames> {};

TEST_P(ScreenLayouts, HoldEveryNamedObject) {
    const auto& c = GetParam();
    Screen s(c.screen);
    for (const auto& n : c.names) EXPECT_NE(s.find(n), nullptr) << c.screen << ": " << n;
    for (const auto& n : c.hidden) {
        GameObject* o = s.find(n);
        ASSERT_NE(o, nullptr) << n;
        // activeSelf reads the object's own switch, so a panel that is merely under a hidden
        // parent does not pass.
        EXPECT_FALSE(o->activeSelf()) << n << " starts hidden";
    }
}

// Hidden panels are measured too, since the loop does not ask whether an object is active. The
// edges themselves are allowed: x 1180 with width 100 ends at 1280 and passes, width 101 fails.
// The count at the end keeps the test from passing on a screen with hardly any rectangles.
TEST_P(ScreenLayouts, KeepEveryRectangleInsideTheReferenceFrame) {
    Screen s(GetParam().screen);
    int rects = 0;
    for (GameObject* o : s.engine.objectsInOrder()) {
        auto* rt = o->getComponent<RectTransform>();
        if (!rt) continue;
        ++rects;
        const Rect r = rt->screenRect();
        EXPECT_GE(r.x, 0) << o->name();
        EXPECT_GE(r.y, 0) << o->name();
        EXPECT_LE(r.x + r.width, 1280) << o->name();
        EXPECT_LE(r.y + r.height, 720) << o->name();
    }
    EXPECT_GT(rects, 5);
}

TEST_P(ScreenLayouts, LabelsThatShowTogetherDoNotOverlap) {
    Screen s(GetParam().screen);
    std::vector<UIText*> labels;
    for (GameObject* o : s.engine.objectsInOrder())
        if (auto* t = o->getComponent<UIText>()) labels.push_back(t);
    // Starting j after i takes each pair once and never sets a label against itself.
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            GameObject& a = labels[i]->gameObject();
            GameObject& b = labels[j]->gameObject();
            // Labels of one panel show together; so do those shown from the start.
            const bool together = a.parent() == b.parent() || (a.activeInHierarchy() && b.activeInHierarchy());
            // A label nested directly in another label is meant to share its area, so such a pair
            // is left out.
            if (!together || a.parent() == &b || b.parent() == &a) continue;
            EXPECT_FALSE(overlaps(labels[i]->rect().screenRect(), labels[j]->rect().screenRect()))
                << a.name() << " and " << b.name();
        }
}

namespace {
// The adverts draw themselves into the strip, and a shade over the whole
// frame dims the banner with everything else.
bool mayCoverTheBanner(const GameObject& o) {
    // The walk begins at the object itself, so the advert player's own object is excused along
    // with all that lies under it.
    for (const GameObject* a = &o; a; a = a->parent())
        if (a->getComponent<LocalAdPlayer>()) return true;
    // The rectangle is dereferenced unchecked, so callers pass objects that have a RectTransform.
    // The shade must match the frame exactly; a picture one pixel narrower is checked like any
    // other.
    const Rect r = o.getComponent<RectTransform>()->screenRect();
    return o.getComponent<UIImage>() && r == Rect{0, 0, 1280, 720};
}
} // namespace

// The bottom-centre strip is the banner's on every screen, and on every
// panel, shown or still hidden: nothing a child should read or press lies
// under it.
TEST_P(ScreenLayouts, LeaveTheBannerStripToTheBanner) {
    Screen s(GetParam().screen);
    const Rect strip = game::LayoutKit::kBannerStrip;
    // The checks below measure against the layout's constant, so they say something about the
    // banner just while the two constants agree.
    ASSERT_EQ(strip, LocalAdPlayer::kBannerRect) << "the layouts keep free the strip the banner takes";
    int checked = 0;
    for (GameObject* o : s.engine.objectsInOrder()) {
        if (!o->getComponent<UIButton>() && !o->getComponent<UIText>() && !o->getComponent<UIImage>()) continue;
        if (mayCoverTheBanner(*o)) continue;
        ++checked;
        const Rect r = o->getComponent<RectTransform>()->screenRect();
        std::string path = o->name();
        // Parents are put in front one by one, giving a path such as Canvas/SaveNotice/OkButton,
        // so a failure tells apart objects that share a name.
        for (const GameObject* a = o->parent(); a; a = a->parent()) path = a->name() + "/" + path;
        EXPECT_FALSE(overlaps(r, strip)) << path << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_GT(checked, 10);
}

namespace {
// Shared edges count as inside, so a rectangle is inside itself.
bool inside(Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}
// Appends all descendants of `o`, each parent before its own children, without `o` itself. The
// list is not cleared first, so callers hand in an empty one.
void under(GameObject& o, std::vector<GameObject*>& out) {
    for (GameObject* c : o.children()) {
        out.push_back(c);
        under(*c, out);
    }
}
} // namespace

// A pop-up card's picture has a band across its top for a title, a star at
// each end: it carries the card's title, whole, and nothing pressable lies
// on it (a close button on a star hides it).
TEST_P(ScreenLayouts, PopUpCardsWearTheirTitleInTheRibbon) {
    Screen s(GetParam().screen);
    int cards = 0;
    for (GameObject* o : s.engine.objectsInOrder()) {
        auto* picture = o->getComponent<UIImage>();
        // A card is recognised by the picture it shows, not by its object's name, so a new panel
        // using that picture is held to the same rules.
        if (!picture || picture->spriteName() != game::LayoutKit::kPopupPicture) continue;
        ++cards;
        const Rect ribbon = game::LayoutKit::popupRibbon(picture->rect().screenRect());
        std::vector<GameObject*> parts;
        under(*o, parts);
        std::string title;
        for (GameObject* part : parts) {
            // Each object under a card needs a RectTransform, plain grouping objects included,
            // because the result is used unchecked.
            const Rect r = part->getComponent<RectTransform>()->screenRect();
            if (!overlaps(r, ribbon)) continue;
            if (auto* t = part->getComponent<UIText>()) {
                EXPECT_TRUE(inside(r, ribbon)) << o->name() << ": \"" << t->text << "\" reaches over the ribbon's edge";
                // Just a non-empty label lying wholly within the ribbon counts as the title. One
                // that sticks out fails above and leaves the title empty, so the check after the
                // loop can fail as well.
                if (inside(r, ribbon) && !t->text.empty()) title = t->text;
            }
            // An unseen press-catcher over the whole card is not on the ribbon.
            if (part->getComponent<UIButton>() && part->getComponent<UIImage>())
                ADD_FAILURE() << o->name() << ": " << part->name() << " lies on the ribbon";
        }
        EXPECT_NE(title, "") << o->name() << " shows an empty ribbon";
    }
    // Each of the screens must have at least one card, or the loop would have checked nothing.
    EXPECT_GT(cards, 0);
}

// Covers interface pictures and world sprites, hidden ones too. A missing sprite stops the test,
// since the next line reads through it, while an empty drawing is noted and the loop goes on, so
// one run can list several.
TEST_P(ScreenLayouts, EveryPictureIsDrawn) {
    Screen s(GetParam().screen);
    for (GameObject* o : s.engine.objectsInOrder()) {
        if (auto* img = o->getComponent<UIImage>()) {
            ASSERT_TRUE(img->sprite) << o->name();
            EXPECT_FALSE(img->sprite->source.empty()) << o->name() << " shows " << img->spriteName();
        }
        if (auto* sr = o->getComponent<SpriteRenderer>()) {
            ASSERT_TRUE(sr->sprite) << o->name();
            EXPECT_FALSE(sr->sprite->source.empty()) << o->name() << " shows " << sr->sprite->name;
        }
    }
}

namespace {
// Gives 12 rows of 4 cells, 48 paths, from "ReportCard/Row1Table" to "ReportCard/Row12Percentage"
// for that panel.
std::vector<std::string> rows(const std::string& panel) {
    std::vector<std::string> out;
    for (int r = 1; r <= 12; ++r)
        for (const char* c : {"Table", "Correct", "Asked", "Percentage"})
            out.push_back(panel + "/Row" + std::to_string(r) + c);
    return out;
}
// `a` is taken by value, so the caller's list is left as it was and calls can be nested.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// "Table1/Number" is found just when both the button and its label exist, so one path checks the
// two.
std::vector<std::string> tableButtons() {
    std::vector<std::string> out;
    for (int k = 1; k <= 12; ++k) out.push_back("Table" + std::to_string(k) + "/Number");
    return out;
}
// Four boxes give three digits and a spawn point each, and the player has ten coin spills: 4 × 4 +
// 10 = 26 paths.
std::vector<std::string> answerBoxes() {
    std::vector<std::string> out;
    for (int b = 1; b <= 4; ++b) {
        const std::string n = "AnswerBox_" + std::to_string(b);
        for (const char* p : {"/one", "/two", "/three"}) out.push_back(n + p);
        out.push_back("SpawnPoint_" + std::to_string(b));
    }
    for (int i = 1; i <= 10; ++i) out.push_back("Player/CoinSpill" + std::to_string(i));
    return out;
}
} // namespace

// The three screens run through each parameterised test above. The name lists serve
// HoldEveryNamedObject alone; the other tests read just the screen name and measure whatever they
// find there.
INSTANTIATE_TEST_SUITE_P(
    Game, ScreenLayouts,
    ::testing::Values(
        ScreenNames{"0) Title",
                    join({"Main Camera", "AudioManager", "AdManager", "Canvas/TitleBoard/Title", "Canvas/GoButton",
                          "Canvas/SoundSettings/MusicToggle", "Canvas/SoundSettings/EffectsToggle",
                          "Canvas/SoundSettings/QuitButton", "Canvas/ReportCardButton", "ReportCard/TotalQuestions",
                          "ReportCard/ResetButton", "ReportCard/CloseButton", "TutorialPage1/NextButton",
                          "TutorialPage2/NextButton", "TutorialPage3/NextButton", "ResetConfirmation/ResetYesButton",
                          "ResetConfirmation/KeepButton", "Sun",
                          "Canvas/SaveNotice/Text", "Canvas/SaveNotice/OkButton"},
                         rows("ReportCard")),
                    {"ReportCard", "ResetConfirmation", "TutorialPage1", "TutorialPage2", "TutorialPage3", "SaveNotice"}},
        ScreenNames{"1) SelectQuestions",
                    join({"Canvas/SelectAllButton/selectTableText", "Canvas/StartButton", "Canvas/BackButton",
                          "selectATimeTable/CloseButton"},
                         tableButtons()),
                    {"selectATimeTable"}},
        ScreenNames{"2) Scene1",
                    join(join({"QuestionBox1/one", "QuestionBox1/two", "QuestionBox2/one", "QuestionBox2/two",
                               "TimesSign", "Player/GroundCheck", "Ground", "ScreenColliders", "Sun", "Hills6",
                               "Canvas/CoinPlate/totCoinsText", "Canvas/ScorePlate/correctCounterText",
                               "Canvas/ScorePlate/totalQuestionsAsked", "Canvas/LevelPlate/theSilder",
                               "Canvas/LevelPlate/currentLevel", "Canvas/LevelPlate/nextLevel", "Canvas/BombButton",
                               "Canvas/MoveLeft", "Canvas/MoveRight", "Canvas/JumpButton", "Canvas/BackButton",
                               "gameOverScreen/ReplayButton", "gameOverScreen/ChooseTablesButton",
                               "gameOverScreen/ResultsWords"},
                              answerBoxes()),
                         rows("gameOverScreen")),
                    {"gameOverScreen"}}),
    // Named after the screen, without its position: "2) Scene1" is Scene1.
    [](const auto& info) {
        // Test names must be plain letters and digits, so the space after the bracket is dropped
        // as well. A name with no bracket would be kept from its start, because npos + 1 is 0. The
        // cast is needed because isalnum is undefined for negative char values.
        std::string name;
        const std::string screen = info.param.screen;
        for (char ch : screen.substr(screen.find(')') + 1))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

TEST(GameScreenLayout, TheGroundMeetsTheZombiesFeetAndThePlayerStandsOnIt) {
    Screen s("2) Scene1");
    GameObject* ground = s.find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), game::kGroundLayer);
    ASSERT_NE(ground->getComponent<BoxCollider>(), nullptr);
    // The position is the block's centre, so half its scaled height is added to reach the top: a
    // centre at -4 with height 2 would have its top at -3.
    EXPECT_NEAR(ground->position().y + ground->lossyScale().y / 2, game::kGroundTop, 1e-4);
    GameObject* player = s.find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    // Sixty frames give the player time to fall or be pushed out, so a start height that does not
    // match the ground shows up as a drift beyond the tolerance.
    for (int i = 0; i < 60; ++i) s.engine.runFrame();
    EXPECT_NEAR(player->position().y, game::kPlayerStartY, 0.03) << "it rests on the ground";
    EXPECT_NEAR(s.find("Player/GroundCheck")->position().y, game::kGroundTop, 0.05);
}

// The character and the zombies run on the ground: its top must show above
// the banner, in layout pixels as the camera puts it on screen.
TEST(GameScreenLayout, TheGroundTopShowsAboveTheBannerStrip) {
    Screen s("2) Scene1");
    GameObject* ground = s.find("Ground");
    ASSERT_NE(ground, nullptr);
    Camera* camera = s.engine.mainCamera();
    ASSERT_NE(camera, nullptr);
    const float top = ground->position().y + ground->lossyScale().y / 2;
    // The camera's screen y runs up from the bottom; the layout's runs down.
    const float layoutY = 720.f - camera->worldToScreen({0, top, 0}).y;
    // Layout y grows downwards, so a smaller value is higher on screen: a camera y of 120 becomes
    // 600. The comparison is strict, so a ground top level with the strip's upper edge fails.
    EXPECT_LT(layoutY, game::LayoutKit::kBannerStrip.y) << "ground top at y " << top << " shows at " << layoutY;
}

// The scenery stays behind the choice: a tree on the hills shows beside the
// block of table buttons or wholly behind one, never in a gap between two.
TEST(GameScreenLayout, NoTreeShowsBetweenTheTableButtons) {
    Screen s("1) SelectQuestions");
    Camera* camera = s.engine.mainCamera();
    ASSERT_NE(camera, nullptr);
    std::vector<Rect> tiles;
    // Each bound starts at the far side of the frame, so the first button replaces all four and
    // the rest widen the block.
    float left = 1280, top = 720, right = 0, bottom = 0;
    for (int k = 1; k <= 12; ++k) {
        const Rect r = s.find("Table" + std::to_string(k))->getComponent<RectTransform>()->screenRect();
        tiles.push_back(r);
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    const Rect block{left, top, right - left, bottom - top};
    int trees = 0;
    for (GameObject* o : s.engine.objectsInOrder()) {
        auto* sr = o->getComponent<SpriteRenderer>();
        if (!sr || !o->activeInHierarchy() || !sr->sprite) continue;
        if (sr->sprite->name != "tree" && sr->sprite->name != "smallTree") continue;
        // The camera's screen y runs up from the bottom; the layout's runs down.
        const Vec3 c = o->position();
        // World size is sprite size times scale: a sprite 2 wide at scale 1.5 reaches 1.5 to
        // either side of its centre.
        const Vec2 half{sr->sprite->size.x * o->lossyScale().x / 2, sr->sprite->size.y * o->lossyScale().y / 2};
        const Vec3 topLeft = camera->worldToScreen({c.x - half.x, c.y + half.y, 0});
        const Vec3 bottomRight = camera->worldToScreen({c.x + half.x, c.y - half.y, 0});
        const Rect r{topLeft.x, 720.f - topLeft.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
        // Trees wholly outside the frame are passed over before the count, so they cannot satisfy
        // the check that some tree is seen.
        if (!overlaps(r, {0, 0, 1280, 720})) continue;
        ++trees;
        if (!overlaps(r, block)) continue;
        // One single button must cover the whole tree. A tree reaching across two neighbours fails
        // even if each covers its part, since it would show in the gap between them.
        const bool hidden = std::any_of(tiles.begin(), tiles.end(), [&](Rect t) {
            return r.x >= t.x && r.y >= t.y && r.x + r.width <= t.x + t.width && r.y + r.height <= t.y + t.height;
        });
        EXPECT_TRUE(hidden) << o->parent()->name() << "/" << o->name() << " shows between the tables at x " << r.x
                            << ".." << r.x + r.width << ", y " << r.y << ".." << r.y + r.height;
    }
    EXPECT_GT(trees, 0) << "the hills keep a tree or two";
}

// Read straight after the screen opens, before any press. The label is compared as well, so a
// button whose number does not match its object's name fails too.
TEST(GameScreenLayout, TableButtonsStartDeselected) {
    Screen s("1) SelectQuestions");
    for (int k = 1; k <= 12; ++k) {
        GameObject* b = s.find("Table" + std::to_string(k));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getComponent<UIImage>()->spriteName(), "deselectedButton");
        EXPECT_EQ(b->findChild("Number")->getComponent<UIText>()->text, std::to_string(k));
    }
}

TEST(TitleScreenLayout, EscapeNoLongerQuitsTheQuitButtonDoes) {
    Screen s("0) Title");
    s.engine.input().pushKeyPress(Key::Escape);
    s.engine.runFrame();
    // Checked before the button is touched, so that the request seen at the end comes from the tap
    // and not from the key.
    EXPECT_FALSE(s.engine.quitRequested());
    const Rect r = s.find("QuitButton")->getComponent<RectTransform>()->screenRect();
    const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    // Both events carry the same point, the button's centre, and are handled in the one frame that
    // follows.
    s.engine.input().pushPointer({PointerEvent::Kind::Down, 0, at});
    s.engine.input().pushPointer({PointerEvent::Kind::Up, 0, at});
    s.engine.runFrame();
    EXPECT_TRUE(s.engine.quitRequested());
}
