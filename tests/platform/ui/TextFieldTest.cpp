/*
 * Drives a text field through simulated taps, keys, typing and clipboard, and checks its text,
 * caret, selection and focus, and in some tests the pixels drawn. The field reports to a delegate
 * that writes the calls as strings into a log held by the fixture, so a test can compare their
 * order with one vector; a second field shares that log. Editing starts with a tap or
 * openKeyboard, and one field at a time has the focus. Table-driven tests run their cases on the
 * same field, so state left by one case has to be reset for the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "UiFixture.h"
#include "input/TextInput.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/NineSliceSprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/TextField.h"

using kite::KeyCode;
using kite::TextField;
using kite::Vec2;

namespace {

const std::string Replacement = "\xEF\xBF\xBD";  // U+FFFD

// Writes every notification down in the order it came.
class Recorder : public kite::TextFieldDelegate {
public:
    explicit Recorder(std::vector<std::string>& log) : events(log) {}
    void onEditingBegan(TextField*) override { events.push_back("began"); }
    void onEditingEnded(TextField* field) override
    {
        // The text is logged before the hook runs, so the log has the text the field ended with,
        // even when the hook then corrects it.
        events.push_back("ended:" + field->getText());
        if (whenEnded) whenEnded(field);
    }
    void onTextChanged(TextField*, const std::string& text) override { events.push_back("changed:" + text); }
    void onReturn(TextField*) override { events.push_back("return"); }

    std::vector<std::string>& events;
    std::function<void(TextField*)> whenEnded;
};

// A 450 x 90 field (the app's title field) centred at (768, 1024).
const Vec2 onField(768, 1024), elsewhere(768, 400);

class TextFieldTest : public uitest::UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        field = makeField(onField);
    }

    TextField* makeField(const Vec2& at)
    {
        TextField* f = TextField::create({450, 90}, kite::NineSliceSprite::create());
        f->setPosition(at);
        f->setDelegate(&recorder);
        scene()->addChild(f);
        return f;
    }

    // Declared before the recorder, which keeps a reference to it, and so destroyed after it.
    // Clearing this vector empties the recorder's log.
    std::vector<std::string> events;
    Recorder recorder{events};
    // A plain pointer to a node in the scene. A test that removes the field from its parent and
    // goes on using it takes a RefPtr first.
    TextField* field = nullptr;
};

using Script = std::function<void(TextFieldTest&)>;

TEST_F(TextFieldTest, NotificationsComeInPhoneOrder)
{
    struct Case {
        const char* name;
        Script run;
        std::vector<std::string> expected;
    };
    // Each script has to end editing itself, because the checks after it expect no focus and no
    // text input. Enter gives "return" before "ended", while Escape and a tap elsewhere give
    // "ended" alone. A call to type is one change, however many characters it brings: "ab" logs
    // one, "a" then "b" log two.
    const std::vector<Case> cases = {
        {"typed, then Done",
         [](TextFieldTest& t) {
             t.harness.tap(onField);
             t.harness.type("ab");
             t.harness.key(KeyCode::Enter);
         },
         {"began", "changed:ab", "return", "ended:ab"}},
        {"one change per edit, then Escape",
         [](TextFieldTest& t) {
             t.harness.tap(onField);
             t.harness.type("a");
             t.harness.type("b");
             t.harness.key(KeyCode::Backspace);
             t.harness.key(KeyCode::Escape);
         },
         {"began", "changed:a", "changed:ab", "changed:a", "ended:a"}},
        {"completed tap, then a tap elsewhere",
         [](TextFieldTest& t) {
             t.field->openKeyboard();
             t.harness.type("x");
             t.harness.tap(elsewhere);
         },
         {"began", "changed:x", "ended:x"}},
        {"text set by the app is no edit",
         [](TextFieldTest& t) {
             t.field->setText("5");
             t.harness.tap(onField);
             t.harness.key(KeyCode::Enter);
         },
         {"began", "return", "ended:5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setText logs nothing, as the last case shows; the log is cleared of what the former case
        // left.
        field->setText("");
        events.clear();
        c.run(*this);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(field->isEditing());
        EXPECT_EQ(TextField::getFocused(), nullptr);
        EXPECT_FALSE(harness.textInputActive());
    }
}

TEST_F(TextFieldTest, LengthLimitCountsCharactersNotBytes)
{
    struct Case {
        const char* name;
        int limit;
        std::vector<std::string> typed;
        std::string pasted;
        std::string expected;
        int changes;
    };
    // A limit of 0 means none. A call that adds nothing, such as the "x" after 日本語, is no change,
    // while "345" after "12" still adds its "3". In the first paste \r\n becomes one space, giving
    // "ab cd ef", of which six characters are "ab cd ". In the second the tab becomes a space and
    // the escape character is dropped; its literal is split because "\x1bc" would read the c as a
    // hex digit.
    const std::vector<Case> cases = {
        {"CJK in one go", 3, {"日本語x"}, "", "日本語", 1},
        {"past the limit is ignored", 3, {"日", "本", "語", "x"}, "", "日本語", 3},
        {"ASCII cut at the limit", 3, {"12", "345"}, "", "123", 2},
        {"no limit", 0, {"日本語x"}, "", "日本語x", 1},
        {"paste: lines become spaces, cut to the limit", 6, {}, "ab\r\ncd\nef", "ab cd ", 1},
        {"paste of control characters",
         0,
         {},
         "a\tb\x1b"
         "c",
         "a bc",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText("");
        field->setMaxLength(c.limit);
        field->openKeyboard();
        events.clear();
        for (const std::string& s : c.typed) harness.type(s);
        if (!c.pasted.empty()) {
            harness.setClipboard(c.pasted);
            harness.key(KeyCode::Paste);
        }
        EXPECT_EQ(field->getText(), c.expected);
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& e) { return e.rfind("changed:", 0) == 0; }),
                  c.changes);
        field->closeKeyboard();
    }
}

TEST_F(TextFieldTest, CaretKeysWorkOnWholeCharacters)
{
    struct Input {
        KeyCode key;  // None: type `text`
        const char* text = "";
    };
    struct Case {
        const char* start;
        std::vector<Input> inputs;
        const char* expected;
        // Counted in code points, though the keys step over whole characters: after the second
        // flag is deleted, the caret behind the first one is at 2.
        int caret;
    };
    // In नमस्ते, six code points, Left passes the conjunct स्ते (four) to 2, and Backspace takes
    // म, leaving the caret at 1. In สวัสดี, Backspace takes ดี; from Home the first Right goes to
    // 1 and the second to 3, past ว and its mark.
    const std::vector<Case> cases = {
        {"日本語", {{KeyCode::Backspace}}, "日本", 2},
        {"日本語", {{KeyCode::Left}, {KeyCode::Backspace}}, "日語", 1},
        {"日本語", {{KeyCode::Home}, {KeyCode::Delete}}, "本語", 0},
        {"aé日😀", {{KeyCode::Backspace}, {KeyCode::Backspace}}, "aé", 2},
        {"abc", {{KeyCode::Home}, {KeyCode::Right}, {KeyCode::None, "日"}}, "a日bc", 2},
        {"abc", {{KeyCode::Home}, {KeyCode::End}, {KeyCode::Delete}}, "abc", 3},
        {"", {{KeyCode::Backspace}, {KeyCode::Left}}, "", 0},
        // A user-perceived character is one step: a letter with its mark,
        // an emoji with its modifier or joined family, a flag, a conjunct.
        {"ae\u0301", {{KeyCode::Backspace}}, "a", 1},
        {"ok👍🏽", {{KeyCode::Backspace}}, "ok", 2},
        {"👨‍👩‍👧!", {{KeyCode::Home}, {KeyCode::Delete}}, "!", 0},
        {"🇯🇵🇫🇷", {{KeyCode::Backspace}}, "🇯🇵", 2},
        {"नमस्ते", {{KeyCode::Left}, {KeyCode::Backspace}}, "नस्ते", 1},
        {"สวัสดี", {{KeyCode::Backspace}, {KeyCode::Home}, {KeyCode::Right}, {KeyCode::Right}}, "สวัส", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // After setText and openKeyboard the caret is at the end of the text, which is where each
        // case starts.
        field->setText(c.start);
        field->openKeyboard();
        for (const Input& in : c.inputs) {
            if (in.key == KeyCode::None) {
                harness.type(in.text);
            } else {
                harness.key(in.key);
            }
        }
        EXPECT_EQ(field->getText(), c.expected);
        EXPECT_EQ(field->getCaret(), c.caret);
        field->closeKeyboard();
    }
}

// A right-to-left title edits in the order it is read: the caret at its
// end stands at its left, Right steps back through it, and Backspace takes
// the character before the caret in reading order.
TEST_F(TextFieldTest, RightToLeftTextEditsInVisualOrder)
{
    field->setText("שלום");
    field->openKeyboard();
    EXPECT_EQ(field->getCaret(), 4);
    const float endX = field->getCaretX();
    harness.key(KeyCode::Home);
    const float startX = field->getCaretX();
    EXPECT_LT(endX, startX) << "the end of the text is at its left";
    EXPECT_LT(endX, 20);
    harness.key(KeyCode::End);
    harness.key(KeyCode::Right);
    EXPECT_EQ(field->getCaret(), 3);
    EXPECT_GT(field->getCaretX(), endX);
    // From 3 this takes the third letter, not the last, and leaves the caret at 2. Left then moves
    // forward in reading order to 3, the end of the three letters that remain.
    harness.key(KeyCode::Backspace);
    EXPECT_EQ(field->getText(), "שלם");
    harness.key(KeyCode::Left);
    EXPECT_EQ(field->getCaret(), 3);

    // A click puts the caret at the boundary under it: at the left end of
    // the text is its end.
    field->setText("שלום");
    field->openKeyboard();
    harness.tap(Vec2(768 - 225 + 10, 1024));
    EXPECT_EQ(field->getCaret(), 4);
    // getCaretX still gives the left end of the text here, so a point 200 units further right is
    // nearest to the text's start.
    harness.tap(Vec2(768 - 225 + 8 + field->getCaretX() + 200, 1024));
    EXPECT_EQ(field->getCaret(), 0);

    // A selection of the first two letters lies over their right-hand half.
    field->setText("שלום");
    field->openKeyboard();
    // In pixels: the frame is half the design size.
    auto caretPixel = [&] { return (768 - 225 + field->getCaretX()) / 2; };
    // Empty selections serve to put the caret at the start and at the end, to read the text's two
    // edges. Both are read before the real selection is made, as each call moves the caret.
    field->setSelection(0, 0);
    const float firstPixel = caretPixel();
    field->setSelection(4, 4);
    const float lastPixel = caretPixel();
    field->setSelection(0, 2);
    harness.frame();
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(rgba, w, h));
    double sum = 0;
    int count = 0;
    // Design y runs up and picture rows run down, so a height y is row h - y / 2. The loop takes
    // the 60 units about the field's centre line, 30 rows.
    for (int y = h - (1024 + 30) / 2; y < h - (1024 - 30) / 2; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = pixel(rgba[y * w + x]);
            // The highlight is told from the rest by blue exceeding red by more than 40. If no
            // pixel passes, count stays 0 and the assertion stops the test before the division.
            if (p.b > p.r + 40) {
                sum += x;
                ++count;
            }
        }
    }
    ASSERT_GT(count, 0);
    // The mean column of the highlight is compared with the text's middle. The first two letters
    // in reading order stand on the right, which puts the mean above the middle.
    EXPECT_GT(sum / count, (firstPixel + lastPixel) / 2);

    // Latin text is not affected.
    field->setText("abc");
    // setText during editing leaves the caret at the end, here 3, which for Latin text is the
    // right side; Left goes back to 2.
    EXPECT_GT(field->getCaretX(), 20);
    harness.key(KeyCode::Left);
    EXPECT_EQ(field->getCaret(), 2);
}

// Keys with their modifiers: selection, the clipboard and undo. `clip` is
// the clipboard before the keys; every case starts from "hello world" with
// the caret at the end.
TEST_F(TextFieldTest, SelectionClipboardAndUndoFollowTheDesktopKeys)
{
    using kite::KeyModifiers;
    constexpr KeyModifiers shift = KeyModifiers::Shift, ctrl = KeyModifiers::Ctrl;
    struct Input {
        KeyCode key;  // None: type `text`
        KeyModifiers modifiers = KeyModifiers::None;
        const char* text = "";
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        const char* expected;
        const char* selected;
        const char* clipboardAfter;
        int maxLength = 0;
        const char* start = "hello world";
    };
    // Some of the less obvious results: after two shift+Left the caret is at 9, yet a plain Right
    // goes to 11, the selection's end, and not to 10. With a limit of 11, removing the "d" leaves
    // 10 characters and so room for one of "clip". One undo after two separate "!" removes both,
    // since typing in a row is one step. Undoing a cut leaves the clipboard as the cut set it.
    const std::vector<Case> cases = {
        {"shift+left selects back", {{KeyCode::Left, shift}, {KeyCode::Left, shift}}, "hello world", "ld", "clip"},
        {"shift+home selects to the start", {{KeyCode::Left}, {KeyCode::Home, shift}}, "hello world", "hello worl",
         "clip"},
        {"shift+end from the start", {{KeyCode::Home}, {KeyCode::Right}, {KeyCode::End, shift}}, "hello world",
         "ello world", "clip"},
        {"typing replaces the selection", {{KeyCode::A, ctrl}, {KeyCode::None, {}, "bye"}}, "bye", "", "clip"},
        {"backspace removes the selection", {{KeyCode::Left, shift}, {KeyCode::Left, shift}, {KeyCode::Backspace}},
         "hello wor", "", "clip"},
        {"an arrow drops the selection at its end",
         {{KeyCode::Left, shift}, {KeyCode::Left, shift}, {KeyCode::Right}, {KeyCode::None, {}, ">"}},
         "hello world>", "", "clip"},
        {"ctrl+c copies the selection", {{KeyCode::A, ctrl}, {KeyCode::C, ctrl}}, "hello world", "hello world",
         "hello world"},
        {"ctrl+c without a selection keeps the clipboard", {{KeyCode::C, ctrl}}, "hello world", "", "clip"},
        {"ctrl+x cuts", {{KeyCode::Home}, {KeyCode::Right, shift}, {KeyCode::Right, shift}, {KeyCode::X, ctrl}},
         "llo world", "", "he"},
        {"ctrl+v replaces the selection", {{KeyCode::Left, shift}, {KeyCode::V, ctrl}}, "hello worlclip", "", "clip"},
        {"paste within the length limit", {{KeyCode::Left, shift}, {KeyCode::V, ctrl}}, "hello worlc", "", "clip",
         11},
        {"ctrl+z undoes a run of typing at once",
         {{KeyCode::None, {}, "!"}, {KeyCode::None, {}, "!"}, {KeyCode::Z, ctrl}}, "hello world", "", "clip"},
        {"ctrl+z undoes a cut, ctrl+shift+z redoes it",
         {{KeyCode::A, ctrl}, {KeyCode::X, ctrl}, {KeyCode::Z, ctrl}, {KeyCode::Z, ctrl | shift}}, "", "",
         "hello world"},
        {"undo brings the selection back", {{KeyCode::A, ctrl}, {KeyCode::Backspace}, {KeyCode::Z, ctrl}},
         "hello world", "hello world", "clip"},
        {"ctrl+y redoes", {{KeyCode::Backspace}, {KeyCode::Z, ctrl}, {KeyCode::Y, ctrl}}, "hello worl", "", "clip"},
        {"ctrl+left goes to the word's start", {{KeyCode::Left, ctrl}, {KeyCode::None, {}, ">"}}, "hello >world", "",
         "clip"},
        {"ctrl+left past spaces to the word before",
         {{KeyCode::Left, ctrl}, {KeyCode::Left, ctrl}, {KeyCode::None, {}, ">"}}, ">hello,  world", "", "clip", 0,
         "hello,  world"},
        {"ctrl+right goes to the word's end", {{KeyCode::Home}, {KeyCode::Right, ctrl}, {KeyCode::None, {}, ">"}},
         "hello> world", "", "clip"},
        {"ctrl+shift+left selects the word", {{KeyCode::Left, ctrl | shift}}, "hello world", "world", "clip"},
        {"ctrl+backspace deletes the word before", {{KeyCode::Backspace, ctrl}}, "hello ", "", "clip"},
        {"ctrl+delete deletes the word after", {{KeyCode::Home}, {KeyCode::Delete, ctrl}}, " world", "", "clip"},
        {"ctrl+left stops between Thai words", {{KeyCode::Left, ctrl}, {KeyCode::None, {}, ">"}}, "สวัสดี>ครับ",
         "", "clip", 0, "สวัสดีครับ"},
        {"ctrl+right stops between Thai words", {{KeyCode::Home}, {KeyCode::Right, ctrl}, {KeyCode::None, {}, ">"}},
         "สวัสดี>ครับ", "", "clip", 0, "สวัสดีครับ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Limit, text and clipboard are set anew for each case, because some cases set a limit or
        // copy over "clip". The caret then starts at the end.
        field->setMaxLength(c.maxLength);
        field->setText(c.start);
        harness.setClipboard("clip");
        field->openKeyboard();
        for (const Input& in : c.inputs) {
            if (in.key == KeyCode::None) {
                harness.type(in.text);
            } else {
                harness.key(in.key, in.modifiers);
            }
        }
        EXPECT_EQ(field->getText(), c.expected);
        EXPECT_EQ(field->getSelectedText(), c.selected);
        EXPECT_EQ(harness.clipboard(), c.clipboardAfter);
        EXPECT_TRUE(field->isEditing());
        field->closeKeyboard();
    }
}

// The mouse on the field being edited: a click places the caret, a drag
// sideways selects, a double click selects a word; the selection is drawn.
TEST_F(TextFieldTest, ClicksAndDragsPlaceTheCaretAndSelect)
{
    // Short enough that the text never slides inside the field.
    field->setText("one two six");
    // A label with the field's font size measures the text on its own, so the click positions do
    // not come from the caret code under test.
    kite::RefPtr<kite::Label> measurer = kite::Label::createWithSystemFont("", "Arial", field->getFontSize());
    // The design x of the boundary after `chars` characters.
    auto boundaryX = [&](int chars) {
        // Cutting by bytes is right here only because the text is ASCII. In the field's own
        // coordinates 8 is the padding before the text and 45 is half the field's height.
        measurer->setString(std::string("one two six").substr(0, static_cast<std::size_t>(chars)));
        return field->convertToWorldSpace(Vec2(8 + (chars ? measurer->getContentSize().width : 0), 45)).x;
    };
    // A quarter of the way into the next character: nearest to boundary `chars`.
    auto nearX = [&](int chars) { return boundaryX(chars) + (boundaryX(chars + 1) - boundaryX(chars)) / 4; };
    const float y = onField.y;
    auto highlight = [&] {
        // The selection is found by its traits in the node tree: a visible draw node at order -1
        // with one polygon. Null means no selection is drawn.
        return harness.findNode([&](kite::Node* n) {
            auto* d = dynamic_cast<kite::DrawNode*>(n);
            return d && d->getLocalZOrder() == -1 && d->isVisible() && d->getPolygonCount() == 1;
        });
    };

    harness.tap(Vec2(nearX(3), y));
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->getCaret(), 3);
    EXPECT_FALSE(field->hasSelection());
    EXPECT_EQ(highlight(), nullptr);

    // The pause keeps the next press from pairing with this tap as a double click. The two taps on
    // "six" further down have no pause between them, because there a double click is wanted.
    harness.advance(1);
    // Boundary 4 is before "two" and 7 after it; the caret stays at the end where the drag
    // stopped.
    harness.drag(Vec2(nearX(4), y), Vec2(nearX(7), y + 5), 6);
    EXPECT_EQ(field->getSelectedText(), "two");
    EXPECT_EQ(field->getCaret(), 7);
    EXPECT_NE(highlight(), nullptr);

    harness.advance(1);
    harness.tap(Vec2(nearX(9), y));
    EXPECT_FALSE(field->hasSelection());
    harness.tap(Vec2(nearX(9), y));
    EXPECT_EQ(field->getSelectedText(), "six");

    // A third tap is a single click again.
    harness.tap(Vec2(nearX(9), y));
    EXPECT_FALSE(field->hasSelection());
    EXPECT_EQ(field->getCaret(), 9);
}

TEST_F(TextFieldTest, TapElsewhereEndsEditingBeforeThatTapIsHandled)
{
    // Like the home view: the owner corrects the text when editing ends, and
    // the button tapped to leave must already see the corrected text.
    recorder.whenEnded = [](TextField* f) {
        if (f->getText() == "1") f->setText("2");
    };
    std::string seenByButton = "none", seenBelow = "none";
    auto* button = kite::LabelMenuItem::create(kite::Label::createWithSystemFont("OK", "Arial", 60),
                                               [&](kite::Ref*) { seenByButton = field->getText(); });
    auto* menu = kite::Menu::create({button});
    menu->setPosition(Vec2(768, 1500));
    scene()->addChild(menu);
    probe->onBegan = [&] { seenBelow = field->isEditing() ? "still editing" : field->getText(); };

    struct Case {
        const char* name;
        Vec2 tapAt;
        std::string button, below;
    };
    // The menu takes the tap on the button, so the probe keeps "none"; on empty space the button
    // keeps "none" and the probe sees the corrected "2".
    const std::vector<Case> cases = {
        {"a button", Vec2(768, 1500), "2", "none"},
        {"empty space", elsewhere, "none", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText("");
        harness.tap(onField);  // (a tap on a field is not hidden from what lies below it)
        harness.type("1");
        // Reset only now, because the tap that focused the field reached the probe as well.
        seenByButton = seenBelow = "none";
        harness.tap(c.tapAt);
        EXPECT_EQ(seenByButton, c.button);
        EXPECT_EQ(seenBelow, c.below);
        EXPECT_FALSE(field->isEditing());
    }

    // A tap on the focused field itself keeps it editing.
    harness.tap(onField);
    harness.tap(onField + Vec2(100, 0));
    EXPECT_TRUE(field->isEditing());
}

TEST_F(TextFieldTest, EscapeWhileEditingIsNotTheBackKey)
{
    field->openKeyboard();
    harness.key(KeyCode::Escape);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(probe->seen, std::vector<std::string>{});
    // With no field editing, Escape is the back key again.
    harness.key(KeyCode::Escape);
    EXPECT_EQ(probe->seen, std::vector<std::string>{"back"});

    // Keys pressed while editing do not reach the app either.
    probe->seen.clear();
    field->openKeyboard();
    // Half key strokes: a press without its release and a release without its press must both be
    // kept from the probe, and even Back leaves the field editing.
    harness.keyPress(KeyCode::Left);
    harness.keyRelease(KeyCode::Back);
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(probe->seen, std::vector<std::string>{});
}

TEST_F(TextFieldTest, InvalidUtf8IsRepaired)
{
    struct Case {
        const char* name;
        std::string given, expected;
    };
    // In these cases each byte that cannot be decoded gives its own U+FFFD: two for the overlong
    // pair, three for the surrogate. A lead byte with nothing after it gives one.
    const std::vector<Case> cases = {
        {"stray byte", "\xff", Replacement},
        {"cut short", "ab\xC3", "ab" + Replacement},
        {"overlong slash", "\xC0\xAF", Replacement + Replacement},
        {"surrogate", "\xED\xA0\x80", Replacement + Replacement + Replacement},
        {"valid", "日本", "日本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.given);
        EXPECT_EQ(field->getText(), c.expected);
        field->setText("");
        field->openKeyboard();
        harness.type(c.given);
        EXPECT_EQ(field->getText(), c.expected);
        field->closeKeyboard();
    }
    // A repaired text counts and edits by character like any other.
    field->setMaxLength(2);
    field->setText("");
    field->openKeyboard();
    harness.type("\xff\xff\xff");
    EXPECT_EQ(field->getText(), Replacement + Replacement);
    harness.key(KeyCode::Backspace);
    EXPECT_EQ(field->getText(), Replacement);
}

TEST_F(TextFieldTest, OnlyOneFieldHasFocus)
{
    // Both fields write to one log, so its order shows that the first field's end comes before the
    // second one's beginning. "ended:" has nothing after it because the first field is empty.
    TextField* other = makeField(Vec2(768, 1300));
    field->openKeyboard();
    harness.tap(Vec2(768, 1300));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended:", "began"}));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(TextField::getFocused(), other);
    EXPECT_TRUE(harness.textInputActive());
    harness.type("z");
    EXPECT_EQ(other->getText(), "z");
    EXPECT_EQ(field->getText(), "");
}

TEST_F(TextFieldTest, FieldLeavingTheStageLosesFocusSilently)
{
    kite::RefPtr<TextField> kept(field);
    field->openKeyboard();
    events.clear();
    field->removeFromParent();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(TextField::getFocused(), nullptr);
    // Leaving the stage gives no "ended", so a delegate can't count on one for each "began".
    EXPECT_EQ(events, std::vector<std::string>{});
    harness.type("x");
    EXPECT_EQ(field->getText(), "");
    harness.key(KeyCode::Escape);
    EXPECT_EQ(probe->seen, std::vector<std::string>{"back"});
}

TEST_F(TextFieldTest, TouchInputCanBeSwitchedOff)
{
    struct Case {
        const char* name;
        Script run;
        bool editing;
    };
    // Switching touch off drops the touch in progress, and switching it on again does not bring it
    // back, so that touchUp does not focus the field. openKeyboard does not depend on the switch.
    const std::vector<Case> cases = {
        {"on", [](TextFieldTest& t) { t.harness.tap(onField); }, true},
        {"off",
         [](TextFieldTest& t) {
             t.field->setTouchEnabled(false);
             t.harness.tap(onField);
         },
         false},
        {"switched off and on again while the finger is down",
         [](TextFieldTest& t) {
             t.harness.touchDown(onField);
             t.field->setTouchEnabled(false);
             t.field->setTouchEnabled(true);
             t.harness.touchUp(onField);
         },
         false},
        {"off, but a completed tap still focuses",
         [](TextFieldTest& t) {
             t.field->setTouchEnabled(false);
             t.field->openKeyboard();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
        EXPECT_EQ(field->isEditing(), c.editing);
        // Puts back both things a script may have changed, focus and the switch, before the next
        // case.
        field->closeKeyboard();
        field->setTouchEnabled(true);
    }
}

TEST_F(TextFieldTest, TabGoesToTheOwnersHook)
{
    TextField* next = makeField(Vec2(768, 1300));
    // Returning true reports that Tab has been dealt with. Only this field has the hook, so the
    // later Tab from the other field takes the default way.
    field->onTab = [next](TextField*, bool) {
        next->openKeyboard();
        return true;
    };
    field->openKeyboard();
    harness.key(KeyCode::Tab);
    EXPECT_EQ(TextField::getFocused(), next);
    // Without a hook Tab goes on to the next control in reading order (the
    // first field, below this one), and is not typed.
    field->setText("typed");
    harness.key(KeyCode::Tab);
    EXPECT_EQ(TextField::getFocused(), field);
    EXPECT_EQ(field->getSelectedText(), "typed");
    EXPECT_EQ(next->getText(), "");
}

TEST_F(TextFieldTest, CompositionIsShownUntilCommitted)
{
    field->setText("a");
    field->openKeyboard();
    events.clear();
    // The composing text appears in getDisplayedText only; getText and the log stay as they were
    // until deliverText.
    kite::TextInput::deliverComposition("にほ", 2);
    EXPECT_EQ(field->getText(), "a");
    EXPECT_EQ(field->getDisplayedText(), "aにほ");
    EXPECT_EQ(events, std::vector<std::string>{});
    // Backspace belongs to the input method while it composes.
    harness.key(KeyCode::Backspace);
    EXPECT_EQ(field->getText(), "a");
    // The committed text replaces the composition and counts as one edit, even though it differs
    // from what was composed.
    kite::TextInput::deliverText("日本");
    EXPECT_EQ(field->getText(), "a日本");
    EXPECT_EQ(field->getComposition(), "");
    EXPECT_EQ(events, std::vector<std::string>{"changed:a日本"});
}

TEST_F(TextFieldTest, CaretBlinksWhileEditing)
{
    // Bright pixels inside the field: with no text, only the caret draws.
    field->setFontColor(kite::Color3B::white());
    auto drawn = [this] {
        harness.frame();
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(harness.screenshot(rgba, w, h));
        int bright = 0;
        for (int y = h - (1024 + 45) / 2; y < h - (1024 - 45) / 2; ++y) {
            for (int x = (768 - 225) / 2; x < (768 + 225) / 2; ++x) {
                const Pixel p = pixel(rgba[y * w + x]);
                if (p.r > 128 && p.g > 128 && p.b > 128) ++bright;
            }
        }
        return bright > 0;
    };
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_FALSE(drawn());
    field->openKeyboard();
    EXPECT_TRUE(field->isCaretShown());
    EXPECT_TRUE(drawn());
    // The caret changes each half second; the checks come 0.05 past the turns at 0.5 and 1.0,
    // clear of the exact moment.
    harness.advance(0.55);
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_FALSE(drawn());
    harness.advance(0.5);
    EXPECT_TRUE(field->isCaretShown());
    // At about 1.55 the caret would be hidden again. Right cannot move in an empty text, yet the
    // key still shows the caret.
    harness.advance(0.5);
    harness.key(KeyCode::Right);  // moving the caret shows it at once
    EXPECT_TRUE(field->isCaretShown());
    EXPECT_TRUE(drawn());
}

// Long text: the end with the caret stays in view while typing, the start
// shows once editing ends, and nothing is drawn outside the field.
TEST_F(TextFieldTest, LongTextScrollsToTheCaretAndIsClipped)
{
    field->setFontColor(kite::Color3B::white());
    field->openKeyboard();
    harness.type(std::string(40, 'W'));
    harness.frame();

    // Gives the columns of bright pixels within the field, counted from its left edge, and through
    // the reference the number outside it. One pixel beyond each edge still counts as inside.
    auto brightColumns = [this](int& outside) {
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(harness.screenshot(rgba, w, h));
        // The field in pixels: the frame is half the design size.
        const int left = (768 - 225) / 2, right = (768 + 225) / 2, top = h - (1024 + 45) / 2,
                  bottom = h - (1024 - 45) / 2;
        std::vector<int> columns;
        outside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Pixel p = pixel(rgba[y * w + x]);
                if (p.r < 128 || p.g < 128 || p.b < 128) continue;
                const bool inside = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
                if (!inside) ++outside;
                if (inside) columns.push_back(x - left);
            }
        }
        return columns;
    };

    int outside = 0;
    std::vector<int> columns = brightColumns(outside);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(outside, 0);
    EXPECT_GT(*std::max_element(columns.begin(), columns.end()), 225 - 12);  // the end and the caret

    harness.key(KeyCode::Enter);
    harness.frame();
    columns = brightColumns(outside);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(outside, 0);
    EXPECT_LT(*std::min_element(columns.begin(), columns.end()), 12);  // the start
}

// Text scrolled either way stops short of the field's ends, where the
// rounded ends of the field's picture curve in.
TEST_F(TextFieldTest, ScrolledTextStopsShortOfTheFieldsEnds)
{
    field->setFontColor(kite::Color3B::white());
    field->openKeyboard();
    harness.type(std::string(40, 'W'));
    // Results go out through references so that the lambda returns void and can use ASSERT_TRUE. A
    // failure there leaves only the lambda; the caller's zeros then fail the check on first.
    auto columnRange = [this](int& first, int& last) {
        harness.frame();
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(harness.screenshot(rgba, w, h));
        const int left = (768 - 225) / 2, top = h - (1024 + 45) / 2, bottom = h - (1024 - 45) / 2;
        // Start values outside the expected range: with no bright pixel at all, last stays -1000
        // and fails the check that it is above 213.
        first = 1000;
        last = -1000;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < w; ++x) {
                const Pixel p = pixel(rgba[y * w + x]);
                if (p.r < 128 || p.g < 128 || p.b < 128) continue;
                first = std::min(first, x - left);
                last = std::max(last, x - left);
            }
        }
    };
    // The frame is half the design size: the 8-unit padding is 4 pixels.
    for (KeyCode end : {KeyCode::End, KeyCode::Home}) {
        harness.key(end);
        int first = 0, last = 0;
        columnRange(first, last);
        EXPECT_GE(first, 3);
        EXPECT_LE(last, 225 - 3);
        EXPECT_GT(last, 225 - 12);
    }
}

}  // namespace
