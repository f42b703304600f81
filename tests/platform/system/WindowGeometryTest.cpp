/*
 * Checks the text form of a window geometry and the choice of where a saved window reappears. The
 * Parsing rows pair a text with a verdict and a result; the Placing rows pair a saved geometry
 * with its place on a fixed layout of two displays. Both suites build their values with geometry()
 * and compare them through expectSame.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "system/WindowGeometry.h"

namespace {

using kite::Rect;
using kite::WindowGeometry;

// The smallest size the parser is told to accept; a window of exactly this size still passes.
const kite::Size minimum(360, 480);

struct ParseCase {
    const char* name;
    std::string text;
    bool valid;
    // Not looked at when valid is false, as the output must then keep its former value.
    WindowGeometry expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

WindowGeometry geometry(int x, int y, int w, int h, bool maximised = false)
{
    WindowGeometry g;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    g.maximised = maximised;
    return g;
}

// Compares the text forms, so a failure shows both geometries in readable form.
void expectSame(const WindowGeometry& got, const WindowGeometry& expected)
{
    EXPECT_EQ(got.toString(), expected.toString());
}

class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, TakesOnlyAWellFormedUsableGeometry)
{
    const ParseCase& c = GetParam();
    // Numbers that no row expects, so a refused text that had already stored some of its fields
    // would show up.
    const WindowGeometry untouched = geometry(1, 2, 3, 4);
    WindowGeometry got = untouched;
    EXPECT_EQ(WindowGeometry::parse(c.text, minimum, got), c.valid);
    expectSame(got, c.valid ? c.expected : untouched);
}

// A text is x, y, width, height and a flag of 0 or 1, with nothing after it. The last row gives
// its length, 17, because a plain C string would end at the NUL and leave the valid 14 characters
// before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Parsing,
    ::testing::Values(ParseCase{"normal", "100 50 768 1024 0", true, geometry(100, 50, 768, 1024)},
                      ParseCase{"maximised", "0 0 800 900 1", true, geometry(0, 0, 800, 900, true)},
                      ParseCase{"negativePosition", "-1900 -20 400 500 0", true,
                                geometry(-1900, -20, 400, 500)},
                      ParseCase{"exactlyTheMinimum", "0 0 360 480 0", true, geometry(0, 0, 360, 480)},
                      ParseCase{"empty", "", false, {}}, ParseCase{"words", "wide and tall", false, {}},
                      ParseCase{"fourNumbers", "100 50 768 1024", false, {}},
                      ParseCase{"sixNumbers", "100 50 768 1024 0 7", false, {}},
                      ParseCase{"trailingText", "100 50 768 1024 0px", false, {}},
                      ParseCase{"fraction", "100 50 768.5 1024 0", false, {}},
                      ParseCase{"belowTheMinimum", "100 50 200 1024 0", false, {}},
                      ParseCase{"negativeSize", "100 50 -768 1024 0", false, {}},
                      ParseCase{"enormous", "0 0 99999999999999999999 1024 0", false, {}},
                      ParseCase{"farAway", "0 99999 768 1024 0", false, {}},
                      ParseCase{"badFlag", "0 0 768 1024 2", false, {}},
                      ParseCase{"embeddedNul", std::string("0 0 768 1024 0\0 9", 17), false, {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WindowGeometry, TextRoundTrips)
{
    // At 900 x 1600 it is above the minimum handed to parse, which would refuse a smaller geometry
    // even though toString had written it.
    const WindowGeometry g = geometry(-5, 30, 900, 1600, true);
    WindowGeometry back;
    ASSERT_TRUE(WindowGeometry::parse(g.toString(), minimum, back));
    expectSame(back, g);
}

struct PlaceCase {
    const char* name;
    WindowGeometry saved;
    WindowGeometry expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Two side-by-side displays: 1920 x 1080 at the origin (with a 40-point
// panel at the top) and 1280 x 1024 to its right.
const std::vector<Rect> displays = {Rect(0, 40, 1920, 1040), Rect(1920, 0, 1280, 1024)};

class Placing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, KeepsAReachableWindowAndMovesAnUnreachableOneOntoADisplay)
{
    const PlaceCase& c = GetParam();
    expectSame(c.saved.placedOn(displays), c.expected);
}

// A window out of reach is centred on a display: the first has its centre at (960, 560), so 768 x
// 900 goes to (576, 110). At x 3100 a window still shows 100 points before the right end at 3200
// and stays; at y 20 its top is above the usable area, which begins at 40, and it moves. One too
// big for its display shrinks to fill it, and the maximised flag is kept.
INSTANTIATE_TEST_SUITE_P(
    Windows, Placing,
    ::testing::Values(
        PlaceCase{"onTheFirst", geometry(100, 100, 768, 1024), geometry(100, 100, 768, 1024)},
        PlaceCase{"onTheSecond", geometry(2000, 10, 768, 900), geometry(2000, 10, 768, 900)},
        PlaceCase{"acrossBoth", geometry(1700, 100, 768, 900), geometry(1700, 100, 768, 900)},
        PlaceCase{"mostlyOffTheRightButGraspable", geometry(3100, 100, 768, 900),
                  geometry(3100, 100, 768, 900)},
        PlaceCase{"pastTheRight", geometry(3300, 100, 768, 900),
                  geometry(1920 + 640 - 384, 512 - 450, 768, 900)},
        PlaceCase{"aboveTheTop", geometry(100, -500, 768, 900), geometry(960 - 384, 560 - 450, 768, 900)},
        PlaceCase{"underThePanel", geometry(100, 20, 768, 900), geometry(960 - 384, 560 - 450, 768, 900)},
        PlaceCase{"belowTheBottom", geometry(100, 1070, 768, 900), geometry(960 - 384, 560 - 450, 768, 900)},
        PlaceCase{"aDisplayThatIsGone", geometry(-2000, 100, 768, 900, true),
                  geometry(960 - 384, 560 - 450, 768, 900, true)},
        PlaceCase{"tooBigAndOff", geometry(5000, 0, 3000, 2000), geometry(1920, 0, 1280, 1024)}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WindowGeometry, WithNoDisplayKnownTheGeometryStays)
{
    // Far to the left of both sample displays, where a window would be moved if they were given.
    const WindowGeometry g = geometry(-4000, 0, 768, 1024);
    expectSame(g.placedOn({}), g);
}

}  // namespace
