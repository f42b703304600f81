#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"

// Shared layout measures and the theme catalogue. Every colour and path reads
// "currentTheme" from the key-value store at the moment of the call.
class Config {
public:
    // --- layout (set at start-up) ---
    static kite::Size screenSize;
    static kite::Size winSize;
    static kite::Size visibleSize;
    static float origin;
    static float statusBarHeigh;
    static const std::string fontName;
    static const int maxOptions;

    static bool isIphoneX();
    static kite::Vec2 centerPoint();
    static kite::Vec2 bottomLeftButtonPos();
    static kite::Vec2 bottomRightButtonPos();
    static kite::Vec2 bottom1ButtonPos();
    static kite::Vec2 bottom2ButtonPos();
    static kite::Vec2 bottom3ButtonPos();
    static kite::Vec2 bottom4ButtonPos();
    static int getStatusBarHeight();
    static int getBottomBarHeight();

    // --- theme catalogue ---
    static kite::Color3B color1();
    static kite::Color3B color2();
    static kite::Color3B color3();
    static kite::Color3B bgColor();
    // A copy of this object's colour list, filled from the current theme on
    // first use and kept from then on.
    std::vector<kite::Color4F> getColorList();
    static int getWheelType(int numOfOptions);
    // The catalogue's themes in the order the theme preview shows them: the
    // key, the title shown and the caption colour of its preview cell.
    struct Theme {
        const char* key;
        const char* title;
        kite::Color3B captionColor;
    };
    static const std::vector<Theme>& themes();
    static std::string themePath(const std::string& file);
    static std::string themeSoundPath(const std::string& file);
    static const float defaultBgMusicVolume;
    static const float defaultSoundEffectVolume;

    // --- the app's one random generator ---
    // Seeded once from std::random_device on first use; tests reseed it.
    static std::mt19937_64& randomEngine();
    static void seedRandom(std::uint64_t seed);

private:
    std::vector<kite::Color4F> colorList;
};
