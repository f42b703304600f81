// TextField: a one-line text box. Owns the caret, the edit in progress and the
// IME composition; takes focus by a tap, ends editing by Enter, Escape or a tap
// elsewhere, and tells its delegate in the order a phone does.
//
// Sections: UTF-8 helpers; focus and the dispatcher hooks; appearance (text,
// placeholder, caret, underline); focus; editing (typing, Backspace, Delete,
// caret keys, paste, composition); touches.

#include "ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "render/Renderer.h"
#include "render/Utf8.h"
#include "render/WordBreaks.h"
#include "render/Bidi.h"
#include "render/Graphemes.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/NineSliceSprite.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"
#include "ui/FocusRing.h"
#include "ui/ScrollView.h"

namespace kite {

namespace {

const char* const BlinkKey = "kite.TextField.caret";
// Room between the field's edges and its text, so the caret at either end
// is not cut off.
constexpr float Padding = 8.0f;
constexpr float CaretWidth = 3.0f;
constexpr float UnderlineHeight = 3.0f;
const Color3B PlaceholderColor(160, 160, 160);
// Behind selected text: a light blue that reads on every field picture and
// with every text colour.
const Color4F SelectionColor(0.35f, 0.6f, 1.0f, 0.45f);
// A second tap this soon and this near selects a word.
constexpr double DoubleTapSeconds = 0.5;
constexpr float DoubleTapDistance = 30;
// A press on the field being edited that moves this far sideways (more than
// up or down) selects text instead of scrolling what holds the field.
constexpr float SelectDragDistance = 8;
constexpr std::size_t MaxUndoSteps = 100;

// Undo steps: a run of typing (or of deleting) is undone as one.
enum EditKind { NoEdit, Typing, Deleting, OtherEdit };

// --- UTF-8 --------------------------------------------------------------------

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Text is kept repaired (render/Utf8.h): the following take valid UTF-8.
int countChars(const std::string& s)
{
    int n = 0;
    for (unsigned char c : s) {
        if (!isContinuation(c)) ++n;
    }
    return n;
}

std::size_t byteOfChar(const std::string& s, int chars)
{
    std::size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            if (seen == chars) return i;
            ++seen;
        }
    }
    return s.size();
}

bool hasRightToLeft(const std::string& s)
{
    const std::u32string chars = decodeUtf8(s);
    return std::any_of(chars.begin(), chars.end(), isRightToLeft);
}

// Whether the first letter that has a direction reads right to left.
bool startsRightToLeft(const std::string& s)
{
    for (char32_t c : decodeUtf8(s)) {
        if (isRightToLeft(c)) return true;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c < 0x0590) || c >= 0x0900)
            return false;
    }
    return false;
}

// One line of typed or pasted text: line breaks and tabs become spaces (a
// CR LF pair one space), other control characters are dropped.
std::string toOneLine(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n' || c == '\t') {
            out.push_back(' ');
        } else if (c >= 0x20 && c != 0x7F) {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Word characters, spaces and punctuation: a double tap selects a run of one
// class. Everything outside ASCII counts as part of words.
int charClass(const std::string& s, std::size_t byte)
{
    const auto c = static_cast<unsigned char>(s[byte]);
    if (c >= 0x80) return 2;
    if (c == ' ') return 0;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return 2;
    return 1;
}

}  // namespace

// --- focus and the dispatcher hooks ------------------------------------------

// The dispatcher hooks are shared by all fields: they act for the one that
// has focus and do nothing when none has. They are (re)installed when a
// field gains focus, except from inside a hook, where they are in place.
struct TextFieldHooks {
    static inline TextField* focused = nullptr;
    static inline EventDispatcher* dispatcher = nullptr;
    static inline int observer = -1;
    static inline int depth = 0;
    // The key whose press ended editing: its release is not passed on
    // either (Escape's release would be taken as the back key).
    static inline KeyCode swallowRelease = KeyCode::None;
    // A key the field passed on: its release is passed on too.
    static inline KeyCode passRelease = KeyCode::None;

    static void install()
    {
        if (depth > 0) return;
        EventDispatcher* d = Director::getInstance()->getEventDispatcher();
        if (!d) return;
        if (d == dispatcher && observer >= 0) d->removeTouchBeganObserver(observer);
        observer = d->addTouchBeganObserver(&onTouchBegan);
        d->setKeyInterceptor(&onKey);
        dispatcher = d;
    }

    // Before any listener sees a touch: a touch outside the focused field
    // ends its editing first.
    static void onTouchBegan(const Touch& touch)
    {
        TextField* field = focused;
        if (!field || !field->editing || field->hitTest(touch.getLocation())) return;
        ++depth;
        RefPtr<TextField> keep(field);
        field->endEditing(true);
        --depth;
    }

    static bool onKey(KeyCode key, bool pressed)
    {
        if (!pressed && swallowRelease != KeyCode::None && key == swallowRelease) {
            swallowRelease = KeyCode::None;
            return true;
        }
        if (!pressed && passRelease != KeyCode::None && key == passRelease) {
            passRelease = KeyCode::None;
            return false;
        }
        TextField* field = focused;
        if (!field || !field->editing) return false;
        // The focused field owns the keyboard but for Tab and shortcuts it
        // has no use for.
        if (!pressed) return true;
        ++depth;
        RefPtr<TextField> keep(field);
        const bool taken = field->handleKey(key, dispatcher ? dispatcher->getKeyModifiers() : KeyModifiers::None);
        --depth;
        if (!taken) passRelease = key;
        return taken;
    }
};

struct TextField::Impl {
    RefPtr<TouchListener> touchListener;
    Node* scroller = nullptr;  // child: the text, moved sideways to keep the caret in view
    Label* label = nullptr;    // child of scroller
    Label* placeholderLabel = nullptr;
    DrawNode* caretNode = nullptr;
    DrawNode* underline = nullptr;
    DrawNode* selectionNode = nullptr;
    RefPtr<Label> measurer;  // never on stage: measures text widths

    std::string composition;
    int compositionCursor = 0;
    float scrollX = 0;
    float blinkTime = 0;
    bool caretOn = true;
    bool startedTextInput = false;

    struct Snapshot {
        std::string text;
        int caret = 0;
        int anchor = 0;
    };
    std::vector<Snapshot> undoSteps;
    std::vector<Snapshot> redoSteps;
    int lastEdit = NoEdit;

    bool pressing = false;
    bool pressSpoiled = false;
    int touchId = -1;
    Vec2 pressAt;
    // A press on the field being edited: undecided, selecting by dragging,
    // or left to whatever scrolls.
    enum class Drag { Undecided, Selecting, NotSelecting } drag = Drag::Undecided;
    int dragAnchor = 0;
    double lastTapTime = -1e9;
    Vec2 lastTapAt;
};

TextField* TextField::create(const Size& size, NineSliceSprite* background)
{
    return createWith(new (std::nothrow) TextField(),
                      [&](TextField& field) { return field.initWithSize(size, background); });
}

TextField::TextField() = default;

TextField::~TextField()
{
    // Silent: the delegate may already be gone.
    if (TextFieldHooks::focused == this) {
        TextFieldHooks::focused = nullptr;
        if (TextInput::getTarget() == this) TextInput::setTarget(nullptr);
        if (impl && impl->startedTextInput) {
            if (Platform* platform = Platform::get()) platform->stopTextInput();
        }
    }
    delete impl;
}

bool TextField::initWithSize(const Size& size, NineSliceSprite* background)
{
    if (!Node::init()) return false;
    impl = new (std::nothrow) Impl();
    if (!impl) return false;

    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    setCascadeOpacityEnabled(true);
    fontSize = size.height > 0 ? size.height * 0.6f : 12.0f;

    if (background) {
        if (!KITE_CHECK(background->getParent() == nullptr,
                        "give TextField::create a background that is not in the tree yet")) {
            return false;
        }
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(Vec2(0, 0));
        background->setPreferredSize(size);
        addChild(background, -1);
    }

    impl->scroller = Node::create();
    impl->scroller->setCascadeOpacityEnabled(true);
    addChild(impl->scroller, 0);
    impl->caretNode = DrawNode::create();
    impl->caretNode->setVisible(false);
    impl->scroller->addChild(impl->caretNode, 2);
    impl->underline = DrawNode::create();
    impl->underline->setVisible(false);
    impl->scroller->addChild(impl->underline, 1);
    impl->selectionNode = DrawNode::create();
    impl->selectionNode->setVisible(false);
    impl->scroller->addChild(impl->selectionNode, -1);
    buildLabels();

    // Not swallowing: owners of the field (a table of fields) may listen to
    // the same touch.
    impl->touchListener = TouchListener::create();
    impl->touchListener->setSwallowTouches(false);
    impl->touchListener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    impl->touchListener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    impl->touchListener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    impl->touchListener->onTouchCancelled = [this](Touch*, Event*) { impl->pressing = false; };
    Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(impl->touchListener,
                                                                                     this);
    HoverListener* hover = HoverListener::create();
    hover->onHover = [this](const Vec2& location) {
        return touchEnabled && hitTest(location) ? PointerShape::IBeam : PointerShape::None;
    };
    Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(hover, this);
    FocusRing::getInstance()->install();
    return true;
}

void TextField::buildLabels()
{
    if (impl->label) impl->scroller->removeChild(impl->label);
    if (impl->placeholderLabel) impl->scroller->removeChild(impl->placeholderLabel);
    const float midY = getContentSize().height / 2;

    impl->label = Label::createWithSystemFont(getDisplayedText(), fontName, fontSize);
    impl->label->setAnchorPoint(Vec2(0, 0.5f));
    impl->label->setPosition(Vec2(0, midY));
    impl->label->setColor(fontColor);
    impl->label->setCascadeOpacityEnabled(true);
    impl->scroller->addChild(impl->label, 0);

    impl->placeholderLabel = Label::createWithSystemFont(placeholder, fontName, fontSize);
    impl->placeholderLabel->setAnchorPoint(Vec2(0, 0.5f));
    impl->placeholderLabel->setPosition(Vec2(0, midY));
    impl->placeholderLabel->setColor(PlaceholderColor);
    impl->placeholderLabel->setCascadeOpacityEnabled(true);
    impl->scroller->addChild(impl->placeholderLabel, 0);

    impl->measurer = Label::createWithSystemFont("", fontName, fontSize);

    // The caret: a bar a little taller than the text, in the text colour.
    const float h = getContentSize().height;
    const float barHeight = std::min(fontSize * 1.15f, std::max(0.0f, h - 4));
    const Vec2 bar[4] = {{-CaretWidth / 2, midY - barHeight / 2},
                         {CaretWidth / 2, midY - barHeight / 2},
                         {CaretWidth / 2, midY + barHeight / 2},
                         {-CaretWidth / 2, midY + barHeight / 2}};
    const Color4F caretColor(fontColor.r / 255.0f, fontColor.g / 255.0f, fontColor.b / 255.0f, 1);
    impl->caretNode->clear();
    impl->caretNode->drawPolygon(bar, 4, caretColor, 0, caretColor);
    refresh();
}

// --- appearance ------------------------------------------------------------------

float TextField::measure(const std::string& utf8) const
{
    if (utf8.empty()) return 0;
    impl->measurer->setString(utf8);
    return impl->measurer->getContentSize().width * impl->label->getScaleX();
}

std::string TextField::getDisplayedText() const
{
    if (!editing || !impl || impl->composition.empty()) return text;
    const std::size_t at = byteOfChar(text, caret);
    return text.substr(0, at) + impl->composition + text.substr(at);
}

const std::string& TextField::getComposition() const
{
    return impl->composition;
}

float TextField::getCaretX() const
{
    return impl->scroller->getPositionX() + impl->caretNode->getPositionX();
}

bool TextField::isCaretShown() const
{
    return editing && impl->caretOn;
}

void TextField::refresh()
{
    if (!impl->label) return;
    const std::string shown = getDisplayedText();
    impl->label->setString(shown);
    impl->placeholderLabel->setVisible(shown.empty() && !placeholder.empty());

    const std::string before = text.substr(0, byteOfChar(text, caret));
    const std::string& comp = impl->composition;
    float caretX = measure(before + comp.substr(0, byteOfChar(comp, impl->compositionCursor)));
    // In text that runs right to left the caret stands where the layout put
    // the character after it, not at the width of what comes before.
    if (comp.empty() && hasRightToLeft(text)) {
        caretX = impl->label->getCaretX(caret) * impl->label->getScaleX();
    }

    if (editing && !comp.empty()) {
        const float from = measure(before), to = measure(before + comp);
        const float y = getContentSize().height / 2 - fontSize * 0.55f;
        const Vec2 line[4] = {{from, y - UnderlineHeight}, {to, y - UnderlineHeight}, {to, y}, {from, y}};
        const Color4F lineColor(fontColor.r / 255.0f, fontColor.g / 255.0f, fontColor.b / 255.0f, 1);
        impl->underline->clear();
        impl->underline->drawPolygon(line, 4, lineColor, 0, lineColor);
        impl->underline->setVisible(true);
    } else {
        impl->underline->setVisible(false);
    }

    if (editing && hasSelection() && comp.empty()) {
        float from = measure(text.substr(0, byteOfChar(text, getSelectionStart())));
        float to = measure(text.substr(0, byteOfChar(text, getSelectionEnd())));
        // Right-to-left: between the places the layout gives the two ends.
        if (hasRightToLeft(text)) {
            const float a = impl->label->getCaretX(getSelectionStart()) * impl->label->getScaleX();
            const float b = impl->label->getCaretX(getSelectionEnd()) * impl->label->getScaleX();
            from = std::min(a, b);
            to = std::max(a, b);
        }
        const float h = std::min(fontSize * 1.2f, std::max(0.0f, getContentSize().height - 4));
        const float midY = getContentSize().height / 2;
        const Vec2 box[4] = {{from, midY - h / 2}, {to, midY - h / 2}, {to, midY + h / 2}, {from, midY + h / 2}};
        impl->selectionNode->clear();
        impl->selectionNode->drawPolygon(box, 4, SelectionColor, 0, SelectionColor);
        impl->selectionNode->setVisible(true);
    } else {
        impl->selectionNode->setVisible(false);
    }

    // Text wider than the field slides so the caret stays in view, and
    // slides back when deleting makes room; not editing, it shows its start.
    const float inner = std::max(0.0f, getContentSize().width - 2 * Padding);
    if (!editing) {
        impl->scrollX = 0;
    } else {
        const float width = measure(shown);
        if (caretX + impl->scrollX > inner) impl->scrollX = inner - caretX;
        if (caretX + impl->scrollX < 0) impl->scrollX = -caretX;
        if (impl->scrollX < 0 && width + impl->scrollX < inner) impl->scrollX = std::min(0.0f, inner - width);
    }
    impl->scroller->setPosition(Vec2(Padding + impl->scrollX, 0));
    impl->caretNode->setPosition(Vec2(caretX, 0));
    impl->caretNode->setVisible(editing && impl->caretOn);
}

void TextField::restartBlink()
{
    impl->blinkTime = 0;
    impl->caretOn = true;
    if (impl->caretNode) impl->caretNode->setVisible(editing);
}

void TextField::visit(Renderer& renderer, const AffineTransform& parentToPixels)
{
    if (!isVisible()) return;
    const AffineTransform toPixels = parentToPixels.concat(getNodeToParentTransform());
    const Size s = getContentSize();
    // The text stops at the padding (the caret may sit on it): fields are
    // drawn over pictures with rounded ends, and text scrolled under an end
    // would run over its curve.
    const float inset = std::min(Padding - CaretWidth / 2, s.width / 2);
    renderer.pushClip(toPixels.apply(Rect(inset, 0, s.width - 2 * inset, s.height)));
    Node::visit(renderer, parentToPixels);
    renderer.popClip();
}

void TextField::setText(const std::string& utf8)
{
    std::string repaired = repairUtf8(utf8);
    if (repaired == text && impl->composition.empty()) return;
    text = std::move(repaired);
    impl->composition.clear();
    caret = countChars(text);
    anchor = caret;
    impl->undoSteps.clear();
    impl->redoSteps.clear();
    impl->lastEdit = NoEdit;
    refresh();
}

int TextField::getSelectionStart() const
{
    return std::min(anchor, caret);
}

int TextField::getSelectionEnd() const
{
    return std::max(anchor, caret);
}

std::string TextField::getSelectedText() const
{
    const std::size_t from = byteOfChar(text, getSelectionStart()), to = byteOfChar(text, getSelectionEnd());
    return text.substr(from, to - from);
}

void TextField::setSelection(int anchorChar, int caretChar)
{
    if (!editing) return;
    const int length = countChars(text);
    impl->composition.clear();
    anchor = std::clamp(anchorChar, 0, length);
    caret = std::clamp(caretChar, 0, length);
    impl->lastEdit = NoEdit;
    restartBlink();
    refresh();
}

void TextField::selectAll()
{
    setSelection(0, countChars(text));
}

void TextField::setFontColor(const Color3B& c)
{
    if (c == fontColor) return;
    fontColor = c;
    buildLabels();
}

void TextField::setFontName(const std::string& font)
{
    if (font == fontName) return;
    fontName = font;
    buildLabels();
}

void TextField::setFontSize(float size)
{
    if (!KITE_CHECK(size > 0, "give TextField::setFontSize a size above 0")) return;
    if (size == fontSize) return;
    fontSize = size;
    buildLabels();
}

void TextField::setMaxLength(int characters)
{
    maxLength = characters;
}

void TextField::setPlaceholder(const std::string& value)
{
    std::string repaired = repairUtf8(value);
    if (repaired == placeholder) return;
    placeholder = std::move(repaired);
    impl->placeholderLabel->setString(placeholder);
    refresh();
}

// --- focus --------------------------------------------------------------------

TextField* TextField::getFocused()
{
    return TextFieldHooks::focused;
}

Rect TextField::pixelRect() const
{
    RenderView* view = Director::getInstance()->getRenderView();
    if (!view) return Rect();
    const Size s = getContentSize();
    return view->getDesignToPixels().concat(getNodeToWorldTransform()).apply(Rect(0, 0, s.width, s.height));
}

void TextField::openKeyboard()
{
    if (editing) return;
    RefPtr<TextField> keep(this);
    // One field at a time: the one that had focus ends first.
    if (TextField* other = TextFieldHooks::focused; other && other != this) {
        RefPtr<TextField> keepOther(other);
        other->endEditing(true);
    }
    if (editing) return;

    editing = true;
    TextFieldHooks::focused = this;
    impl->composition.clear();
    caret = countChars(text);
    anchor = caret;
    TextFieldHooks::install();
    TextInput::setTarget(this);
    if (Platform* platform = Platform::get()) {
        platform->startTextInput(pixelRect());
        impl->startedTextInput = true;
    }
    restartBlink();
    schedule(BlinkKey, [this](float dt) {
        impl->blinkTime += dt;
        while (impl->blinkTime >= CaretBlinkSeconds) {
            impl->blinkTime -= CaretBlinkSeconds;
            impl->caretOn = !impl->caretOn;
        }
        impl->caretNode->setVisible(editing && impl->caretOn);
    });
    refresh();
    if (delegate) delegate->onEditingBegan(this);
}

void TextField::closeKeyboard()
{
    RefPtr<TextField> keep(this);
    endEditing(true);
}

void TextField::endEditing(bool notify)
{
    if (!editing) return;
    editing = false;
    impl->composition.clear();
    if (TextFieldHooks::focused == this) TextFieldHooks::focused = nullptr;
    if (TextInput::getTarget() == this) TextInput::setTarget(nullptr);
    if (impl->startedTextInput) {
        impl->startedTextInput = false;
        // Another field may have taken over text input already.
        if (Platform* platform = Platform::get(); platform && !TextFieldHooks::focused)
            platform->stopTextInput();
    }
    unschedule(BlinkKey);
    refresh();
    if (notify && delegate) delegate->onEditingEnded(this);
}

void TextField::onEnter()
{
    Node::onEnter();
    // A field given focus before it was placed tells the input method where
    // it really is.
    if (editing && impl->startedTextInput) {
        if (Platform* platform = Platform::get()) platform->startTextInput(pixelRect());
    }
}

void TextField::onExit()
{
    impl->pressing = false;
    endEditing(false);
    Node::onExit();
}

// --- editing --------------------------------------------------------------------

void TextField::insertText(const std::string& utf8)
{
    if (!editing) return;
    impl->composition.clear();
    impl->compositionCursor = 0;
    replaceSelection(utf8, true);
}

void TextField::setComposition(const std::string& utf8, int cursor)
{
    if (!editing) return;
    // Composing over a selection replaces it, as typing would.
    if (!utf8.empty() && hasSelection()) removeRange(getSelectionStart(), getSelectionEnd());
    impl->composition = toOneLine(repairUtf8(utf8));
    impl->compositionCursor = std::clamp(cursor, 0, countChars(impl->composition));
    restartBlink();
    refresh();
}

void TextField::remember(int kind)
{
    impl->redoSteps.clear();
    if (kind != OtherEdit && kind == impl->lastEdit) return;
    impl->undoSteps.push_back(Impl::Snapshot{text, caret, anchor});
    if (impl->undoSteps.size() > MaxUndoSteps) impl->undoSteps.erase(impl->undoSteps.begin());
    impl->lastEdit = kind;
}

void TextField::undo(bool redo)
{
    auto& from = redo ? impl->redoSteps : impl->undoSteps;
    auto& to = redo ? impl->undoSteps : impl->redoSteps;
    if (from.empty()) return;
    to.push_back(Impl::Snapshot{text, caret, anchor});
    const Impl::Snapshot step = from.back();
    from.pop_back();
    text = step.text;
    caret = step.caret;
    anchor = step.anchor;
    impl->lastEdit = NoEdit;
    changed(true);
}

void TextField::changed(bool notify)
{
    restartBlink();
    refresh();
    if (notify && delegate) {
        RefPtr<TextField> keep(this);
        const std::string now = text;
        delegate->onTextChanged(this, now);
    }
}

void TextField::replaceSelection(const std::string& utf8, bool notify)
{
    std::string clean = toOneLine(repairUtf8(utf8));
    if (clean.empty()) {
        refresh();
        return;
    }
    const int from = getSelectionStart(), to = getSelectionEnd();
    int count = countChars(clean);
    if (maxLength > 0) {
        const int room = std::max(0, maxLength - (countChars(text) - (to - from)));
        if (count > room) {
            clean.resize(byteOfChar(clean, room));
            count = room;
        }
    }
    if (count == 0 && from == to) {
        refresh();
        return;
    }
    remember(from == to && count == 1 ? Typing : OtherEdit);
    const std::size_t b0 = byteOfChar(text, from), b1 = byteOfChar(text, to);
    text.replace(b0, b1 - b0, clean);
    caret = from + count;
    anchor = caret;
    changed(notify);
}

void TextField::removeRange(int fromChar, int toChar)
{
    const std::size_t from = byteOfChar(text, fromChar), to = byteOfChar(text, toChar);
    if (from >= to) return;
    remember(toChar - fromChar == 1 && !hasSelection() ? Deleting : OtherEdit);
    text.erase(from, to - from);
    caret = fromChar;
    anchor = caret;
    changed(true);
}

void TextField::moveCaret(int to, bool extend)
{
    caret = std::clamp(to, 0, countChars(text));
    if (!extend) anchor = caret;
    impl->lastEdit = NoEdit;
    restartBlink();
    refresh();
}

void TextField::pasteText(const std::string& utf8)
{
    // Lines pasted together may mean a list: the delegate decides first.
    if (utf8.find('\n') != std::string::npos && delegate && delegate->onPasteLines(this, utf8)) return;
    replaceSelection(utf8, true);
}

bool TextField::handleShortcut(KeyCode key, bool shift)
{
    Platform* platform = Platform::get();
    switch (key) {
        case KeyCode::A:
            selectAll();
            return true;
        case KeyCode::C:
        case KeyCode::X:
            if (hasSelection() && impl->composition.empty()) {
                if (platform) platform->setClipboardText(getSelectedText());
                if (key == KeyCode::X) removeRange(getSelectionStart(), getSelectionEnd());
            }
            return true;
        case KeyCode::V:
            if (platform && impl->composition.empty()) pasteText(platform->getClipboardText());
            return true;
        case KeyCode::Z:
        case KeyCode::Y:
            if (impl->composition.empty()) undo(shift || key == KeyCode::Y);
            return true;
        default:
            // Ctrl+Q and the like belong to the app.
            return false;
    }
}

bool TextField::handleKey(KeyCode key, KeyModifiers modifiers)
{
    const bool shift = holds(modifiers, KeyModifiers::Shift);
    if (holds(modifiers, KeyModifiers::Ctrl) && key >= KeyCode::A && key <= KeyCode::Z)
        return handleShortcut(key, shift);
    const bool ctrl = holds(modifiers, KeyModifiers::Ctrl);
    const bool composing = !impl->composition.empty();
    const int length = countChars(text);
    switch (key) {
        case KeyCode::Enter:
            // While composing, Enter belongs to the input method (it commits).
            if (composing) return true;
            TextFieldHooks::swallowRelease = KeyCode::Enter;
            if (delegate) delegate->onReturn(this);
            endEditing(true);
            return true;
        case KeyCode::Escape:
            TextFieldHooks::swallowRelease = KeyCode::Escape;
            endEditing(true);
            return true;
        case KeyCode::Tab:
            if (onTab) {
                auto moveOn = onTab;
                if (moveOn(this, shift)) return true;
            }
            return false;
        case KeyCode::Backspace:
        case KeyCode::Delete:
            // With Ctrl a whole word goes.
            if (composing) return true;
            if (hasSelection()) {
                removeRange(getSelectionStart(), getSelectionEnd());
            } else if (key == KeyCode::Backspace && caret > 0) {
                removeRange(ctrl ? wordBoundary(caret, false) : clusterBoundary(caret, false), caret);
            } else if (key == KeyCode::Delete && caret < length) {
                removeRange(caret, ctrl ? wordBoundary(caret, true) : clusterBoundary(caret, true));
            }
            return true;
        case KeyCode::Left:
        case KeyCode::Right:
            if (composing) return true;
            // Without Shift an arrow first drops the selection at its end.
            if (hasSelection() && !shift && !ctrl) {
                moveCaret(key == KeyCode::Left ? getSelectionStart() : getSelectionEnd(), false);
            } else {
                // Arrows move the way they point: in a right-to-left title
                // Left goes on through the text and Right goes back. With
                // Ctrl they go a word at a time.
                const bool forward = (key == KeyCode::Right) != startsRightToLeft(text);
                moveCaret(ctrl ? wordBoundary(caret, forward) : clusterBoundary(caret, forward), shift);
            }
            return true;
        case KeyCode::Home:
        case KeyCode::End:
            if (!composing) moveCaret(key == KeyCode::Home ? 0 : length, shift);
            return true;
        case KeyCode::Paste:
            if (Platform* platform = Platform::get(); platform && !composing)
                pasteText(platform->getClipboardText());
            return true;
        default:
            return true;
    }
}

int TextField::clusterBoundary(int fromChar, bool forward) const
{
    // A letter with its marks, a conjunct or an emoji sequence is one step.
    const std::u32string chars = decodeUtf8(text);
    const auto from = static_cast<std::size_t>(std::max(0, fromChar));
    return static_cast<int>(forward ? nextClusterBoundary(chars, from) : previousClusterBoundary(chars, from));
}

int TextField::wordBoundary(int fromChar, bool forward) const
{
    // Past what is no word (spaces, punctuation), then to the word's other
    // end; in Thai and the like a word ends where the dictionary says.
    const std::u32string chars = decodeUtf8(text);
    const int length = static_cast<int>(chars.size());
    const std::vector<std::size_t> starts = dictionaryWordStarts(chars);
    auto inWord = [&](int i) {
        const char32_t c = chars[static_cast<std::size_t>(i)];
        return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    auto startsWord = [&](int i) {
        return std::binary_search(starts.begin(), starts.end(), static_cast<std::size_t>(i));
    };
    int i = std::clamp(fromChar, 0, length);
    if (forward) {
        while (i < length && !inWord(i)) ++i;
        while (i < length && inWord(i)) {
            ++i;
            if (startsWord(i)) break;
        }
    } else {
        while (i > 0 && !inWord(i - 1)) --i;
        while (i > 0 && inWord(i - 1)) {
            --i;
            if (startsWord(i)) break;
        }
    }
    return i;
}

int TextField::charAt(float localX) const
{
    // The character boundary nearest to the point; widths grow with the
    // number of characters, so a binary search finds it.
    const float x = localX - Padding - impl->scrollX;
    // Text that runs right to left is not in width order: the boundary
    // whose place on screen is nearest wins.
    if (hasRightToLeft(text)) {
        const std::u32string chars = decodeUtf8(text);
        int best = 0;
        float bestDistance = -1;
        for (std::size_t i = 0; i <= chars.size(); i = nextClusterBoundary(chars, i)) {
            const float d = std::fabs(impl->label->getCaretX(static_cast<int>(i)) * impl->label->getScaleX() - x);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
            if (i == chars.size()) break;
        }
        return best;
    }
    int lo = 0, hi = countChars(text);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (measure(text.substr(0, byteOfChar(text, mid + 1))) <= x) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // lo: characters ending left of x; the next boundary may be nearer.
    if (lo < countChars(text)) {
        const float left = measure(text.substr(0, byteOfChar(text, lo)));
        const float right = measure(text.substr(0, byteOfChar(text, lo + 1)));
        if (x - left > right - x) ++lo;
    }
    return lo;
}

void TextField::placeCaretAt(float localX)
{
    impl->composition.clear();
    moveCaret(charAt(localX), false);
}

void TextField::selectWordAt(int charIndex)
{
    const int length = countChars(text);
    if (length == 0) return;
    const int at = std::clamp(charIndex, 0, length - 1);
    std::vector<int> classes;
    classes.reserve(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) classes.push_back(charClass(text, i));
    }
    const auto cls = classes[static_cast<std::size_t>(at)];
    int from = at, to = at + 1;
    while (from > 0 && classes[static_cast<std::size_t>(from - 1)] == cls) --from;
    while (to < length && classes[static_cast<std::size_t>(to)] == cls) ++to;
    setSelection(from, to);
}

// --- touches --------------------------------------------------------------------

void TextField::setTouchEnabled(bool enabled)
{
    if (enabled == touchEnabled) return;
    touchEnabled = enabled;
    if (!enabled && impl->pressing) impl->pressSpoiled = true;
}

bool TextField::hitTest(const Vec2& world) const
{
    const Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world)) && isInputVisibleAt(world);
}

bool TextField::touchBegan(Touch* touch)
{
    if (!touchEnabled || !hitTest(touch->getLocation())) return false;
    impl->pressing = true;
    impl->pressSpoiled = false;
    impl->touchId = touch->getId();
    impl->pressAt = touch->getLocation();
    impl->drag = Impl::Drag::Undecided;
    if (editing) impl->dragAnchor = charAt(convertToNodeSpace(touch->getLocation()).x);
    return true;
}

void TextField::touchMoved(Touch* touch)
{
    if (!impl->pressing || impl->pressSpoiled || !editing || touch->getId() != impl->touchId) return;
    if (impl->drag == Impl::Drag::NotSelecting) return;
    if (impl->drag == Impl::Drag::Undecided) {
        const Vec2 d = touch->getLocation() - impl->pressAt;
        if (std::max(std::abs(d.x), std::abs(d.y)) < SelectDragDistance) return;
        if (std::abs(d.x) <= std::abs(d.y)) {
            impl->drag = Impl::Drag::NotSelecting;
            return;
        }
        // Sideways on the text: the press selects, and whatever holds the
        // field (a scrolling table) lets go of it.
        impl->drag = Impl::Drag::Selecting;
        Director::getInstance()->getEventDispatcher()->claimTouch(touch, impl->touchListener);
    }
    impl->composition.clear();
    setSelection(impl->dragAnchor, charAt(convertToNodeSpace(touch->getLocation()).x));
}

void TextField::touchEnded(Touch* touch)
{
    if (!impl->pressing || touch->getId() != impl->touchId) return;
    impl->pressing = false;
    // A selecting drag leaves the selection as it was dragged.
    if (impl->drag == Impl::Drag::Selecting) return;
    if (impl->pressSpoiled || !touchEnabled || !hitTest(touch->getLocation())) return;
    RefPtr<TextField> keep(this);
    const Vec2 at = touch->getLocation();
    const float x = convertToNodeSpace(at).x;
    Platform* platform = Platform::get();
    const double now = platform ? platform->now() : 0;
    const bool doubleTap = editing && now - impl->lastTapTime < DoubleTapSeconds &&
                           at.distance(impl->lastTapAt) < DoubleTapDistance;
    openKeyboard();
    if (!editing) return;
    if (doubleTap) {
        selectWordAt(charAt(x));
    } else {
        placeCaretAt(x);
    }
    // A third tap starts counting again.
    impl->lastTapTime = doubleTap ? -1e9 : now;
    impl->lastTapAt = at;
}

}  // namespace kite
