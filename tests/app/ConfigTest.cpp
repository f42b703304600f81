/*
 * Checks what Config derives from the stored theme key: four colours, the wheel's colour list, and
 * image and sound paths. It also checks values that need no theme, namely wheel sector counts,
 * button positions and the random engine. Tests built on the fixture start with an empty data
 * directory, write the key straight into the key-value store and then read the result back through
 * Config. The remaining tests call Config's static functions directly, and one that changes shared
 * state has to put it back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "Config.h"
#include "store/KeyValueStore.h"

namespace {

// Each test reads and writes settings in a data directory of its own.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/rotaselect-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataHome = pattern;
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        // Dropped after the variable is set, so the next getInstance() builds its store under the
        // new directory instead of reusing an instance from an earlier test.
        kite::KeyValueStore::destroyInstance();
    }
    void TearDown() override
    {
        // The store goes before its directory, so no live instance outlasts its files.
        kite::KeyValueStore::destroyInstance();
        std::filesystem::remove_all(dataHome);
    }
    static void setTheme(const std::string& key)
    {
        // Written without any check against the catalogue, which lets tests store unknown or
        // malformed keys.
        kite::KeyValueStore::getInstance()->setString("currentTheme", key);
    }

    std::string dataHome;
};

using RGB = kite::Color3B;

// One stored key with the results expected for it. The wheel is compared by index, so its order
// matters, and its length differs between themes.
struct ThemeCase {
    std::string key;
    RGB color1, color2, color3, bgColor;
    std::vector<RGB> wheel;
};

const std::vector<RGB> defaultWheel = {{234, 144, 136}, {236, 110, 129}, {92, 193, 177},
                                       {122, 203, 203}, {124, 202, 190}, {139, 202, 155},
                                       {219, 208, 139}, {217, 184, 114}, {235, 187, 150}};
// Expected values are the same whatever the key, so a row made here states that its key falls back
// to the default theme.
ThemeCase defaultRow(const std::string& key)
{
    return {key, {100, 100, 100}, {241, 102, 101}, {100, 100, 100}, {233, 239, 225}, defaultWheel};
}

class ThemeRowTest : public ConfigTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ThemeRowTest, ColoursAndWheelColoursFollowTheStoredKey)
{
    const ThemeCase& c = GetParam();
    setTheme(c.key);

    EXPECT_EQ(Config::color1(), c.color1);
    EXPECT_EQ(Config::color2(), c.color2);
    EXPECT_EQ(Config::color3(), c.color3);
    EXPECT_EQ(Config::bgColor(), c.bgColor);

    Config config;
    const std::vector<kite::Color4F> list = config.getColorList();
    // Fatal on a mismatch, because the loop below indexes c.wheel by the size of list and could
    // read past its end.
    ASSERT_EQ(list.size(), c.wheel.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        // Expected channels are 0 to 255 while the list holds floats from 0 to 1: 234 becomes 234
        // / 255, about 0.918.
        EXPECT_FLOAT_EQ(list[i].r, c.wheel[i].r / 255.0f);
        EXPECT_FLOAT_EQ(list[i].g, c.wheel[i].g / 255.0f);
        EXPECT_FLOAT_EQ(list[i].b, c.wheel[i].b / 255.0f);
        EXPECT_EQ(list[i].a, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ThemeRowTest,
    ::testing::Values(ThemeCase{"new-year",
                                {159, 95, 35},
                                {174, 128, 68},
                                {100, 100, 100},
                                {238, 225, 211},
                                {{217, 201, 123}, {205, 82, 53}, {226, 168, 167}, {200, 165, 80}}},
                      ThemeCase{"christmas",
                                {101, 138, 100},
                                {205, 208, 165},
                                {255, 255, 255},
                                {71, 110, 90},
                                {{196, 160, 71}, {180, 81, 52}, {64, 117, 108}, {202, 91, 61}}},
                      ThemeCase{"wild-party",
                                {255, 255, 255},
                                {255, 255, 255},
                                {255, 255, 255},
                                {45, 73, 140},
                                {{225, 135, 176}, {146, 206, 215}, {241, 184, 90}}},
                      ThemeCase{"halloween",
                                {93, 137, 96},
                                {202, 204, 158},
                                {255, 255, 255},
                                {63, 70, 60},
                                {{47, 118, 106}, {144, 161, 57}, {90, 120, 71}}},
                      // Anything but an exact catalogue key is the default row.
                      defaultRow("default"), defaultRow(""), defaultRow("summer"), defaultRow("Halloween"),
                      defaultRow("halloween "), defaultRow("new-year/../christmas")),
    [](const ::testing::TestParamInfo<ThemeCase>& tested) {
        // GoogleTest needs unique names made of letters, digits and underscores. The index keeps
        // keys apart that look alike once cleaned: "halloween" gives k3_halloween and "halloween "
        // gives k8_halloween_.
        std::string name = "k" + std::to_string(tested.index) + "_";
        // isalnum is undefined for negative values other than EOF, hence the cast from a possibly
        // signed char.
        for (char ch : tested.param.key) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(ConfigTest, ColourListIsKeptByItsObjectAcrossAThemeChange)
{
    setTheme("halloween");
    Config first;
    // Fetched before the theme changes, so the object already holds the halloween list of three
    // colours when christmas is stored.
    const auto before = first.getColorList();
    ASSERT_EQ(before.size(), 3u);

    setTheme("christmas");
    const auto again = first.getColorList();
    ASSERT_EQ(again.size(), before.size());
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], before[i]);

    // A new object picks up the key stored by now: four christmas colours, the first with red 196.
    Config second;
    const auto fresh = second.getColorList();
    ASSERT_EQ(fresh.size(), 4u);
    EXPECT_FLOAT_EQ(fresh[0].r, 196 / 255.0f);
}

TEST_F(ConfigTest, ColourListIsACopy)
{
    setTheme("wild-party");
    Config config;
    auto list = config.getColorList();
    list.clear();
    EXPECT_EQ(config.getColorList().size(), 3u);
}

// Unlike the colours, paths have no fallback: the unknown key "summer" still gives
// images/summer/bg.jpg. The same file name goes under both the images and the sounds root.
TEST_F(ConfigTest, ThemePathsUseTheKeyAsStored)
{
    struct Case {
        std::string key, file, image, sound;
    };
    const Case cases[] = {
        {"halloween", "bg.jpg", "images/halloween/bg.jpg", "sounds/halloween/bg.jpg"},
        {"default", "bg.jpg", "images/default/bg.jpg", "sounds/default/bg.jpg"},
        {"summer", "bg.jpg", "images/summer/bg.jpg", "sounds/summer/bg.jpg"},
        {"new-year", "bg_music.mp3", "images/new-year/bg_music.mp3", "sounds/new-year/bg_music.mp3"},
        // A '%' in a name is text, not a format.
        {"wild-party", "a%sb%d.png", "images/wild-party/a%sb%d.png", "sounds/wild-party/a%sb%d.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.file);
        setTheme(c.key);
        EXPECT_EQ(Config::themePath(c.file), c.image);
        EXPECT_EQ(Config::themeSoundPath(c.file), c.sound);
    }
}

// Small wheels repeat their options: 2 options fill 6 sectors (three rounds), 3 fill 6 and 4 fill
// 8 (two rounds each). Other counts, including zero and negative ones, come back unchanged.
TEST(ConfigWheelType, SectorsForOptionCounts)
{
    const std::pair<int, int> cases[] = {{2, 6},   {3, 6},   {4, 8},     {5, 5},     {6, 6},
                                         {7, 7},   {8, 8},   {9, 9},     {1, 1},     {0, 0},
                                         {-3, -3}, {13, 13}, {100, 100}, {181, 181}, {999, 999}};
    for (auto [options, sectors] : cases) {
        EXPECT_EQ(Config::getWheelType(options), sectors) << options << " options";
    }
}

TEST(ConfigLayout, PositionsOnThisPlatform)
{
    EXPECT_FALSE(Config::isIphoneX());
    EXPECT_EQ(Config::getStatusBarHeight(), 0);
    EXPECT_EQ(Config::getBottomBarHeight(), 0);
    EXPECT_EQ(Config::origin, 0);
    EXPECT_EQ(Config::statusBarHeigh, 0);
    EXPECT_EQ(Config::fontName, "fonts/DroidSansFallback.ttf");
    EXPECT_EQ(Config::maxOptions, 999);

    struct Case {
        const char* name;
        kite::Vec2 (*position)();
        kite::Vec2 expected;
    };
    // Both rows are centred on x = 768: the pair stands 150 to either side, and the four stand 240
    // apart from 408 to 1128.
    const Case cases[] = {
        {"centerPoint", Config::centerPoint, {768, 1024}},
        {"bottomLeftButtonPos", Config::bottomLeftButtonPos, {618, 380}},
        {"bottomRightButtonPos", Config::bottomRightButtonPos, {918, 380}},
        {"bottom1ButtonPos", Config::bottom1ButtonPos, {408, 380}},
        {"bottom2ButtonPos", Config::bottom2ButtonPos, {648, 380}},
        {"bottom3ButtonPos", Config::bottom3ButtonPos, {888, 380}},
        {"bottom4ButtonPos", Config::bottom4ButtonPos, {1128, 380}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.position(), c.expected) << c.name;
    }

    // The rows follow the origin recorded at start-up, at every call.
    const float saved = Config::origin;
    // Only y moves with the origin: 380 + 250 = 630. The value is static and shared with other
    // tests in the process, so it is restored below; EXPECT failures do not return early and
    // cannot skip that.
    Config::origin = 250;
    EXPECT_EQ(Config::bottomLeftButtonPos(), kite::Vec2(618, 630));
    EXPECT_EQ(Config::bottom4ButtonPos(), kite::Vec2(1128, 630));
    Config::origin = saved;
}

// The first parentheses fetch the engine, the second draw a number. Seeding with 42 again must
// restart the sequence from its first draw, while 43 must begin with a different one.
TEST(ConfigRandom, SeedingRepeatsTheSequence)
{
    Config::seedRandom(42);
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(Config::randomEngine()());
    Config::seedRandom(42);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Config::randomEngine()(), first[i]);
    Config::seedRandom(43);
    EXPECT_NE(Config::randomEngine()(), first[0]);
}

}  // namespace
