// The home view: the number field, its arrows and what typing ends as.
#include "SceneFixture.h"
#include "support/CaseName.h"

namespace scenetest {
namespace {

class HomeViewTest : public SceneFixture {
protected:
    // The x position depends on how many characters the field shows, so the tests read it after
    // each change.
    float fieldX() const { return numberField()->getPositionX(); }
};

TEST_F(HomeViewTest, TheViewShowsItsPartsAroundTheTitle)
{
    // The other heights are given as distances below this node, so moving the title moves all the
    // expected places with it.
    const float titleY = scene()->getChildByTag(1)->getPositionY();
    kite::TextField* field = numberField();
    EXPECT_EQ(field->getTag(), 10);
    EXPECT_EQ(field->getMaxLength(), 3);
    EXPECT_EQ(field->getContentSize(), kite::Size(150, 100));
    // 768 is the middle of the view; the extra 50 belongs to a text of one character, and longer
    // texts sit further left.
    EXPECT_EQ(field->getPosition(), kite::Vec2(768 + 50, titleY - 400));

    struct Place {
        const char* image;
        kite::Vec2 at;
    };
    // The pairs lie evenly around x 768: the arrows 200 to each side (568 and 968), the icons 412
    // (356 and 1180).
    for (const Place& p :
         {Place{"icon-setting.png", {1180, titleY - 200}}, Place{"icon-theme.png", {356, titleY - 200}},
          Place{"arrow-left.png", {568, titleY - 400}}, Place{"arrow-right.png", {968, titleY - 400}},
          Place{"btn-ok.png", {768, titleY - 700}}}) {
        SCOPED_TRACE(p.image);
        kite::ImageMenuItem* item = themedButton(p.image);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(worldCentre(item), p.at);
    }
    kite::Label* max = label("Max : 999");
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->getPosition(), kite::Vec2(768, titleY - 500));
    EXPECT_EQ(max->getColor(), Config::color2());
    EXPECT_EQ(max->getFont(), "Arial");
}

// One tap on an arrow: the field's text and the scene's number are checked separately, since
// either could change without the other.
struct ArrowCase {
    std::string start;  // typed into the field first; empty: leave "5"
    const char* arrow;
    std::string shown;
    int number;
};

class HomeViewArrowTest : public HomeViewTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(HomeViewArrowTest, ArrowsStepWithinTwoToNineHundredNinetyNine)
{
    const ArrowCase c = GetParam();
    // Skipping the typing tests the untouched field, where the scene's starting number must
    // already agree with the text shown.
    if (!c.start.empty()) typeNumber(c.start);
    tapThemed(c.arrow);
    EXPECT_EQ(numberField()->getText(), c.shown);
    EXPECT_EQ(scene()->getNumOfOptions(), c.number);
}

// Covers a plain step each way, the step onto each limit (3 to 2, 998 to 999), a tap that must
// stay at the limit (2 and 999), and the change from two digits to three.
INSTANTIATE_TEST_SUITE_P(Steps, HomeViewArrowTest,
                         ::testing::Values(ArrowCase{"", "arrow-right.png", "6", 6},
                                           ArrowCase{"", "arrow-left.png", "4", 4},
                                           ArrowCase{"2", "arrow-left.png", "2", 2},
                                           ArrowCase{"3", "arrow-left.png", "2", 2},
                                           ArrowCase{"999", "arrow-right.png", "999", 999},
                                           ArrowCase{"998", "arrow-right.png", "999", 999},
                                           ArrowCase{"99", "arrow-right.png", "100", 100}),
                         [](const ::testing::TestParamInfo<ArrowCase>& tested) {
                             const ArrowCase& c = tested.param;
                             const bool up = std::string(c.arrow).find("right") != std::string::npos;
                             // Gives names such as "from99_up" or "fresh_down". Start and
                             // direction together must stay unique, as GoogleTest does not accept
                             // two cases with the same name.
                             return (c.start.empty() ? std::string("fresh") : "from" + c.start) + (up ? "_up" : "_down");
                         });

// The arrows step from the stored number; a field left without a valid
// number (the edit not ended yet) makes either arrow give 5.
TEST_F(HomeViewTest, EitherArrowOverAnInvalidFieldGivesFive)
{
    for (const char* arrow : {"arrow-left.png", "arrow-right.png"}) {
        for (const char* text : {"", "ab"}) {
            SCOPED_TRACE(std::string(arrow) + " over '" + text + "'");
            // Stores 42 first, so that an arrow stepping from the stored number without looking at
            // the field would give 41 or 43 and not 5.
            typeNumber("42");
            // Sets the text directly, without an edit that ends, so the invalid text is still
            // there when the arrow is tapped.
            numberField()->setText(text);
            tapThemed(arrow);
            EXPECT_EQ(numberField()->getText(), "5");
            EXPECT_EQ(scene()->getNumOfOptions(), 5);
        }
    }
}

// What is typed, what the field shows once the edit has ended, and the number the scene then
// holds.
struct TypingCase {
    std::string typed;
    std::string shown;
    int number;
};

class HomeViewTypingTest : public HomeViewTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(HomeViewTypingTest, AnEndedEditIsCorrectedInPlace)
{
    const TypingCase c = GetParam();
    typeNumber(c.typed);
    EXPECT_FALSE(numberField()->isEditing());
    EXPECT_EQ(numberField()->getText(), c.shown);
    EXPECT_EQ(scene()->getNumOfOptions(), c.number);
}

// Digits alone count as a number, and one below 2 is raised to 2; anything else gives 5, including
// a leading space or a minus sign. Valid text is left as typed, so "007" stays while the number is
// 7. "1000" loses its fourth character on entry and ends as 100.
INSTANTIATE_TEST_SUITE_P(Entries, HomeViewTypingTest,
                         ::testing::Values(TypingCase{"1", "2", 2}, TypingCase{"0", "2", 2},
                                           TypingCase{"00", "2", 2}, TypingCase{"007", "007", 7},
                                           TypingCase{"12", "12", 12}, TypingCase{"999", "999", 999},
                                           TypingCase{"1000", "100", 100}, TypingCase{"abc", "5", 5},
                                           TypingCase{"4a", "5", 5}, TypingCase{" 7", "5", 5},
                                           TypingCase{"-3", "5", 5},
                                           TypingCase{"\xF0\x9F\x8E\xB2", "5", 5},  // a die emoji
                                           TypingCase{"\xEF\xBC\x97", "5", 5},      // a full-width 7
                                           TypingCase{"", "5", 5}),
                         [](const ::testing::TestParamInfo<TypingCase>& tested) {
                             // Test names may hold only letters, digits and underscores, so the
                             // typed text goes through caseName first.
                             return "typed_" + testsupport::caseName(tested.param.typed);
                         });

TEST_F(HomeViewTest, PastedLongTextIsCutToThreeCharactersAndCorrected)
{
    struct Paste {
        std::string clipboard;
        std::string shown;
    };
    // The cut comes before the correction: ten thousand letters become three, which are no number
    // and give 5, and "0000" becomes "000", which is raised to 2.
    for (const Paste& p :
         {Paste{"123456789", "123"}, Paste{std::string(10000, 'x'), "5"}, Paste{"0000", "2"}}) {
        // Shortens the trace, which would otherwise print all ten thousand characters on a
        // failure.
        SCOPED_TRACE(p.clipboard.substr(0, 12));
        kite::TextField* field = numberField();
        harness.tap(worldCentre(field));
        // The field still holds the text of the pass before; left in, it would use up part of the
        // three characters allowed.
        clearField(field);
        harness.setClipboard(p.clipboard);
        harness.key(kite::KeyCode::Paste);
        harness.key(kite::KeyCode::Enter);
        EXPECT_EQ(field->getText(), p.shown);
    }
}

TEST_F(HomeViewTest, TheFieldMovesLeftAsTheNumberGrows)
{
    kite::TextField* field = numberField();
    EXPECT_EQ(fieldX(), 818);
    harness.tap(worldCentre(field));
    clearField(field);

    // The digits add up, so the field holds "1", then "12", then "123", and each further character
    // moves it 20 to the left.
    struct Step {
        const char* typed;
        float x;
    };
    // While typing, before the edit ends.
    for (const Step& s : {Step{"1", 818}, Step{"2", 798}, Step{"3", 778}}) {
        harness.type(s.typed);
        EXPECT_EQ(fieldX(), s.x) << "after " << field->getText();
    }
    harness.key(kite::KeyCode::Enter);
    // Ending the edit must not move the field again when the text was valid.
    EXPECT_EQ(fieldX(), 778);

    // A corrected text places the field for its own length: two letters
    // become "5".
    typeNumber("ab");
    // Two letters alone would leave the field at 798; 818 shows that it was placed again after the
    // text became "5".
    EXPECT_EQ(fieldX(), 818);
    // The arrows place it too.
    typeNumber("99");
    EXPECT_EQ(fieldX(), 798);
    tapThemed("arrow-right.png");
    EXPECT_EQ(numberField()->getText(), "100");
    // The step from 99 to 100 adds a digit, so the field moves from 798 to 778 without any typing.
    EXPECT_EQ(fieldX(), 778);
}

TEST_F(HomeViewTest, ANewVisitShowsTheNumberChosenBefore)
{
    typeNumber("12");
    tapThemed("btn-ok.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    harness.key(kite::KeyCode::Back);
    // The field is looked up again after the return to the home view, not kept in a pointer from
    // the first visit.
    EXPECT_EQ(numberField()->getText(), "12");
    EXPECT_TRUE(harness.logged("num_of_draw:12"));
    // The number brought back has two digits, so the field must be placed for them at once and not
    // start at the 818 of a single digit.
    EXPECT_EQ(fieldX(), 798);
}

}  // namespace
}  // namespace scenetest
