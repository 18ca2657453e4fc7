// The report card's picture, as a parent who prints it reads it: the squares'
// colours in the PNG, the table's and the heading's words in the scene drawn.
#include "app/export/ReportPicture.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/screens/FactGrid.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Named.h"
#include "tests/support/TempFolder.h"
#include "tests/support/AnswerRows.h"
#include "tests/support/CountingPrefs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using engine::AnswerRow;
using game::FactGrid;
using game::FactLevel;
using game::StoredKeys;
using testsupport::named;

namespace {

constexpr std::time_t kNow = 1798972200; // 2027-01-03 10:30 UTC
constexpr std::int64_t kHour = 60LL * 60 * 1000;
// Reference pixels to the picture's.
constexpr float kScale = float(app::kReportPictureWidth) / 1280.f;

// A first try (unless `attempt` says otherwise) `ago` before kNow.
AnswerRow butt(int table, int factor, bool right, int thinkMs, std::int64_t ago, int attempt = 1) {
    return testsupport::answerRow(table, factor, right ? factor : factor + 1, attempt, thinkMs, kNow * 1000 - ago);
}

// 7 x 8 fluent, 3 x 4 learning, every other fact never asked; the counts of
// tables 7 and 3 as the card keeps them.
void fillFixture(engine::PrefsStore& store) {
    store.setInt(StoredKeys::corr(7), 3);
    store.setInt(StoredKeys::totQues(7), 4);
    store.setInt(StoredKeys::corr(3), 0);
    store.setInt(StoredKeys::totQues(3), 1);
    for (int i = 0; i < 3; ++i) store.addAnswer(butt(7, 8, true, 900 + 100 * i, (3 - i) * kHour));
    store.addAnswer(butt(3, 4, false, 2000, kHour));
    store.addAnswer(butt(3, 4, true, 1500, kHour, 2));
}

engine::MemoryPrefs fixture() {
    engine::MemoryPrefs store;
    fillFixture(store);
    return store;
}

// The time zone of the test's own, as the parent's machine sets it.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* was = std::getenv("TZ")) was_ = was;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (was_) ::setenv("TZ", was_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> was_;
};

std::string text(engine::Engine& e, const std::string& name) {
    engine::GameObject* o = named(e, name);
    const engine::UIText* t = o ? o->getComponent<engine::UIText>() : nullptr;
    return t ? t->text : "<no " + name + ">";
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

void PrintTo(const Rgb& c, std::ostream* out) { *out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb rgbOf(engine::Color c) {
    auto channel = [](float v) { return int(std::lround(v * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The PNG decoded, in ARGB.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::vector<unsigned char>& png) {
        SDL_Surface* read = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
        if (!read) return;
        surface = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(read);
    }
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // The pixel under reference point (x, y).
    Rgb at(float x, float y) const {
        const int px = int(x * kScale), py = int(y * kScale);
        const Uint32 p = static_cast<const Uint32*>(surface->pixels)[py * (surface->pitch / 4) + px];
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // Inside the object's rectangle, a quarter in from its left and halfway
    // down: on its colour, clear of a mark in its middle and of its rim.
    Rgb onFace(engine::Engine& scene, const std::string& name) const {
        engine::GameObject* o = named(scene, name);
        if (!o) return {-1, -1, -1};
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        return at(r.x + r.width / 4, r.y + r.height / 2);
    }
};

bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1; }

struct Values {
    std::map<std::string, std::int32_t> keys;
    std::deque<AnswerRow> rows;
    std::map<engine::AnswerRecord::Fact, engine::FactTotals> folded;
    bool operator==(const Values&) const = default;
};

void PrintTo(const Values& v, std::ostream* out) {
    *out << "{";
    for (const auto& [key, value] : v.keys) *out << key << "=" << value << " ";
    *out << v.rows.size() << " rows, " << v.folded.size() << " folded facts}";
}

Values valuesOf(const engine::PrefsStore& store) {
    Values v;
    for (const std::string& key : store.keys()) v.keys[key] = store.getInt(key);
    v.rows = store.answers().rows();
    v.folded = store.answers().folded();
    return v;
}

// A store that counts every write and commit made to it.
class WatchedStore final : public testsupport::CountingPrefs {
protected:
    void commitTransaction() override { ++writes; }
    void answersChanged() override { ++writes; }
};

} // namespace

TEST(ReportPicture, IsAPngDrawnAtThePrintSizeOnWhitePaper) {
    const app::ReportPictureResult drawn = app::drawReportPicture(fixture(), kNow);
    ASSERT_EQ(drawn.error, "");
    const Picture picture(drawn.png);
    ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
    EXPECT_EQ(picture.surface->w, 1920);
    EXPECT_EQ(picture.surface->h, 1080);
    for (auto [x, y] : {std::pair{2.f, 2.f}, {1277.f, 717.f}, {640.f, 712.f}, {1270.f, 40.f}})
        EXPECT_EQ(picture.at(x, y), (Rgb{255, 255, 255})) << "paper at " << x << ", " << y;
}

// Each square, and each swatch of the legend, in its level's colour from the
// page of facts.
TEST(ReportPicture, TheSquaresAndTheLegendWearTheLevelsColours) {
    const engine::MemoryPrefs store = fixture();
    const app::ReportPictureResult drawn = app::drawReportPicture(store, kNow);
    ASSERT_EQ(drawn.error, "");
    const Picture picture(drawn.png);
    ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
    app::ReportPictureScene scene(store, kNow);
    const struct {
        const char* square;
        FactLevel level;
    } cases[] = {
        {"Fact7x8", FactLevel::Fluent},  {"Fact3x4", FactLevel::Learning},  {"Fact8x7", FactLevel::NotSeen},
        {"Fact1x0", FactLevel::NotSeen}, {"Fact12x12", FactLevel::NotSeen},
    };
    for (const auto& c : cases) {
        const Rgb expected = rgbOf(FactGrid::lookOf(c.level).face), seen = picture.onFace(scene.engine(), c.square);
        EXPECT_TRUE(near(seen, expected))
            << c.square << " shows " << ::testing::PrintToString(seen) << ", not " << FactGrid::lookOf(c.level).name;
    }
    EXPECT_EQ(text(scene.engine(), "Fact3x4"), "!") << "learning wears its mark";
    EXPECT_EQ(text(scene.engine(), "Fact7x8"), "");
    for (const FactGrid::Look& look : FactGrid::kLooks) {
        const std::string swatch = std::string("Legend") + look.id;
        EXPECT_TRUE(near(picture.onFace(scene.engine(), swatch), rgbOf(look.face))) << swatch;
        EXPECT_EQ(text(scene.engine(), swatch + "Text"), look.name);
    }
}

TEST(ReportPicture, TheTableAndTheTotalSayWhatTheStoreHolds) {
    const TimeZone utc("UTC0");
    app::ReportPictureScene scene(fixture(), kNow);
    engine::Engine& e = scene.engine();
    EXPECT_EQ(text(e, "Heading"), "MultiplyJump report card, 2027-01-03");
    for (const char* heading : {"Table", "Correct", "Asked", "Score"})
        EXPECT_EQ(text(e, std::string("Heading") + heading), heading);
    const struct {
        int table;
        const char *right, *asked, *score;
    } rows[] = {
        {7, "3/ ", "4 = ", "75%"},
        {3, "0/ ", "1 = ", "0%"},
        {1, "0/ ", "0 = ", "-"},
        {12, "0/ ", "0 = ", "-"},
    };
    for (const auto& r : rows) {
        const std::string row = "Row" + std::to_string(r.table);
        EXPECT_EQ(text(e, row + "Table"), std::to_string(r.table) + "X:");
        EXPECT_EQ(text(e, row + "Correct"), r.right) << row;
        EXPECT_EQ(text(e, row + "Asked"), r.asked) << row;
        EXPECT_EQ(text(e, row + "Percentage"), r.score) << row;
    }
    EXPECT_EQ(text(e, "TotalQuestions"), "Total Questions: 5");
    // 3 x 5 taken for 3 x 4, the one mix-up of the month.
    EXPECT_EQ(text(e, "MixUpsHeading"), "Mix-ups, last 30 days");
    EXPECT_EQ(text(e, "MixUpLine1"), "One step off");
    EXPECT_EQ(text(e, "MixUpLine2"), "15 for 3 × 4, once");
    EXPECT_EQ(text(e, "MixUpLine3"), "");
    EXPECT_EQ(scene.error(), "");
}

// Every word of the picture on one line inside its label, and every label
// on the paper, measured with the font it is drawn in; the table's columns
// and the legend's names are the widest.
TEST(ReportPicture, EveryLabelFitsOnOneLineOnThePaper) {
    auto renderer = engine::SdlRenderer::offscreen();
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    engine::MemoryPrefs store = fixture();
    // Five figures: more than 270 questions of one table a day for a year.
    store.setInt(StoredKeys::corr(12), 99999);
    store.setInt(StoredKeys::totQues(12), 99999);
    // The widest mix-ups: three-figure products, two-figure counts, both kinds.
    for (int factor = 8; factor <= 12; ++factor)
        for (int i = 0; i < 10 + factor; ++i)
            store.addAnswer(testsupport::answerRow(12, factor, factor == 12 ? 11 : 1, 1, 900, kNow * 1000 - kHour));
    app::ReportPictureScene scene(store, kNow);
    int labels = 0;
    for (engine::GameObject* o : scene.engine().objectsInOrder()) {
        const engine::UIText* t = o->getComponent<engine::UIText>();
        if (!t || t->text.empty()) continue;
        ++labels;
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 size = renderer->lineSize(t->text, t->fontSize, t->bold);
        EXPECT_LE(size.x, r.width) << o->name() << " \"" << t->text << "\" wraps";
        float left = r.x, right = r.x + r.width;
        if (t->align == engine::TextAlign::Left) right = r.x + size.x;
        if (t->align == engine::TextAlign::Center) left = r.x + (r.width - size.x) / 2, right = left + size.x;
        EXPECT_GE(left, 8.f) << o->name() << " runs off the paper's left";
        EXPECT_LE(right, 1272.f) << o->name() << " runs off the paper's right";
        EXPECT_LE(r.y + r.height, 720.f) << o->name() << " runs off the paper's foot";
    }
    EXPECT_GT(labels, 80);
}

// The date on the picture is the parent's own day, wherever they are.
TEST(ReportPicture, TheDateIsTheLocalOne) {
    const struct {
        const char* zone;
        const char* heading;
    } zones[] = {
        {"UTC0", "MultiplyJump report card, 2027-01-03"},
        {"<+14>-14", "MultiplyJump report card, 2027-01-04"},
        {"<-11>11", "MultiplyJump report card, 2027-01-02"},
    };
    for (const auto& z : zones) {
        const TimeZone zone(z.zone);
        app::ReportPictureScene scene(engine::MemoryPrefs{}, kNow);
        EXPECT_EQ(text(scene.engine(), "Heading"), z.heading) << z.zone;
    }
}

TEST(ReportPicture, TheSameRecordAndDateGiveTheSameBytesAndAnotherDateOthers) {
    const engine::MemoryPrefs store = fixture();
    const app::ReportPictureResult first = app::drawReportPicture(store, kNow);
    const app::ReportPictureResult again = app::drawReportPicture(store, kNow);
    ASSERT_EQ(first.error, "");
    ASSERT_FALSE(first.png.empty());
    EXPECT_TRUE(first.png == again.png) << "drawn twice, byte for byte";
    const app::ReportPictureResult nextDay = app::drawReportPicture(store, kNow + 24 * 60 * 60);
    EXPECT_FALSE(first.png == nextDay.png) << "the date is in the picture";
}

// Drawing only reads: whatever the store, it holds the same afterwards and
// heard no write.
TEST(ReportPicture, LeavesTheStoreAsItWas) {
    WatchedStore watched;
    fillFixture(watched);
    watched.writes = 0;
    const Values before = valuesOf(watched);
    ASSERT_EQ(before.rows.size(), 5u);
    ASSERT_EQ(app::drawReportPicture(watched, kNow).error, "");
    EXPECT_EQ(valuesOf(watched), before);
    EXPECT_EQ(watched.writes, 0);

    // The game's own store on disk: its folder is byte for byte the same.
    const testsupport::TempFolder scratch("mj-report-picture");
    engine::Log log([](engine::LogLevel, std::string_view) {});
    auto opened = engine::SqlitePrefs::open(scratch.file("prefs.sqlite"), log);
    ASSERT_TRUE(opened.savesToDisk);
    fillFixture(*opened.store);
    const Values stored = valuesOf(*opened.store);
    const auto files = testsupport::snapshot(scratch.path());
    ASSERT_EQ(app::drawReportPicture(*opened.store, kNow).error, "");
    EXPECT_EQ(valuesOf(*opened.store), stored);
    EXPECT_TRUE(testsupport::snapshot(scratch.path()) == files) << "the store's folder changed";
}
