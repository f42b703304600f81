#include "Config.h"

#include "core/Log.h"
#include "store/KeyValueStore.h"

// --- layout -------------------------------------------------------------

kite::Size Config::screenSize;
kite::Size Config::winSize;
kite::Size Config::visibleSize;
float Config::origin = 0;
float Config::statusBarHeigh = 0;
const std::string Config::fontName = "fonts/DroidSansFallback.ttf";
const int Config::maxOptions = 999;

namespace {

// The design area; on a tall notched screen it is 2498 units high.
constexpr float designWidth = 1536;
constexpr float designHeight = 2048;
constexpr float tallDesignHeight = 2498;

// The bottom button rows sit this far above the bottom edge.
constexpr float bottomRowY = 380;

}  // namespace

bool Config::isIphoneX()
{
    // Desktop windows have no notch.
    return false;
}

kite::Vec2 Config::centerPoint()
{
    if (isIphoneX()) {
        return {designWidth / 2, tallDesignHeight / 2};
    }
    return {designWidth / 2, designHeight / 2};
}

// The rows are computed at each call, so they follow whatever centre and
// origin start-up recorded.
kite::Vec2 Config::bottomLeftButtonPos()
{
    return {centerPoint().x - 150, origin + bottomRowY};
}

kite::Vec2 Config::bottomRightButtonPos()
{
    return {centerPoint().x + 150, origin + bottomRowY};
}

kite::Vec2 Config::bottom1ButtonPos()
{
    return {centerPoint().x - 360, origin + bottomRowY};
}

kite::Vec2 Config::bottom2ButtonPos()
{
    return {centerPoint().x - 120, origin + bottomRowY};
}

kite::Vec2 Config::bottom3ButtonPos()
{
    return {centerPoint().x + 120, origin + bottomRowY};
}

kite::Vec2 Config::bottom4ButtonPos()
{
    return {centerPoint().x + 360, origin + bottomRowY};
}

int Config::getStatusBarHeight()
{
    return isIphoneX() ? 180 : 0;
}

int Config::getBottomBarHeight()
{
    return isIphoneX() ? 80 : 0;
}

// --- theme catalogue ----------------------------------------------------

const std::vector<Config::Theme>& Config::themes()
{
    static const std::vector<Theme> catalogue = {
        {"default", "Default", {86, 179, 193}},
        {"christmas", "Christmas", {91, 138, 97}},
        {"wild-party", "Wild Party", {65, 79, 157}},
        {"halloween", "Halloween", {63, 70, 60}},
        {"new-year", "Chinese New Year", {221, 72, 38}},
    };
    return catalogue;
}

const float Config::defaultBgMusicVolume = 0.35f;
const float Config::defaultSoundEffectVolume = 1.0f;

namespace {

enum class ThemeRow { NewYear, Christmas, WildParty, Halloween, Default };

// The key is read at every call: what is built after a theme change takes
// the new theme. Keys are compared exactly; anything else is the default row.
ThemeRow currentThemeRow()
{
    const std::string key = kite::KeyValueStore::getInstance()->getString("currentTheme");
    if (key == "new-year") return ThemeRow::NewYear;
    if (key == "christmas") return ThemeRow::Christmas;
    if (key == "wild-party") return ThemeRow::WildParty;
    if (key == "halloween") return ThemeRow::Halloween;
    return ThemeRow::Default;
}

struct ThemeColors {
    kite::Color3B color1, color2, color3, bgColor;
};

ThemeColors themeColors()
{
    switch (currentThemeRow()) {
        case ThemeRow::NewYear:
            return {{159, 95, 35}, {174, 128, 68}, {100, 100, 100}, {238, 225, 211}};
        case ThemeRow::Christmas:
            return {{101, 138, 100}, {205, 208, 165}, {255, 255, 255}, {71, 110, 90}};
        case ThemeRow::WildParty:
            return {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {45, 73, 140}};
        case ThemeRow::Halloween:
            return {{93, 137, 96}, {202, 204, 158}, {255, 255, 255}, {63, 70, 60}};
        case ThemeRow::Default:
            break;
    }
    return {{100, 100, 100}, {241, 102, 101}, {100, 100, 100}, {233, 239, 225}};
}

std::vector<kite::Color3B> wheelColors()
{
    switch (currentThemeRow()) {
        case ThemeRow::NewYear:
            return {{217, 201, 123}, {205, 82, 53}, {226, 168, 167}, {200, 165, 80}};
        case ThemeRow::Christmas:
            return {{196, 160, 71}, {180, 81, 52}, {64, 117, 108}, {202, 91, 61}};
        case ThemeRow::WildParty:
            return {{225, 135, 176}, {146, 206, 215}, {241, 184, 90}};
        case ThemeRow::Halloween:
            return {{47, 118, 106}, {144, 161, 57}, {90, 120, 71}};
        case ThemeRow::Default:
            break;
    }
    return {{234, 144, 136}, {236, 110, 129}, {92, 193, 177},  {122, 203, 203}, {124, 202, 190},
            {139, 202, 155}, {219, 208, 139}, {217, 184, 114}, {235, 187, 150}};
}

std::string currentThemeKey()
{
    return kite::KeyValueStore::getInstance()->getString("currentTheme");
}

}  // namespace

kite::Color3B Config::color1()
{
    return themeColors().color1;
}

kite::Color3B Config::color2()
{
    return themeColors().color2;
}

kite::Color3B Config::color3()
{
    return themeColors().color3;
}

kite::Color3B Config::bgColor()
{
    return themeColors().bgColor;
}

std::vector<kite::Color4F> Config::getColorList()
{
    // Once filled, the object keeps answering with the theme of its first
    // call, without reading the store again.
    if (!colorList.empty()) {
        return colorList;
    }
    for (const kite::Color3B& c : wheelColors()) {
        colorList.emplace_back(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    }
    return colorList;
}

int Config::getWheelType(int numOfOptions)
{
    switch (numOfOptions) {
        case 2:
        case 3:
        case 6:
            return 6;
        case 4:
        case 8:
            return 8;
        default:
            return numOfOptions;
    }
}

// The key goes in as stored: no check that its folder exists. It comes from
// the app's own catalogue, never from typed input.
std::string Config::themePath(const std::string& file)
{
    return kite::format("images/%s/%s", currentThemeKey().c_str(), file.c_str());
}

std::string Config::themeSoundPath(const std::string& file)
{
    return kite::format("sounds/%s/%s", currentThemeKey().c_str(), file.c_str());
}

// --- random generator ---------------------------------------------------

std::mt19937_64& Config::randomEngine()
{
    static std::mt19937_64 engine{[] {
        std::random_device device;
        // Two 32-bit draws fill the 64-bit seed.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    return engine;
}

void Config::seedRandom(std::uint64_t seed)
{
    randomEngine().seed(seed);
}
