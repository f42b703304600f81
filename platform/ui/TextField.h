#pragma once
#include <functional>
#include <string>

#include "core/Color.h"
#include "input/KeyCode.h"
#include "input/TextInput.h"
#include "scene/Node.h"

namespace kite {

class NineSliceSprite;
class TextField;
class Touch;

// Notifications in the order a phone gives them: began, changed (per edit),
// ended, and return when the return key is pressed (before ended).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void onEditingBegan(TextField*) {}
    virtual void onEditingEnded(TextField*) {}
    virtual void onTextChanged(TextField*, const std::string&) {}
    virtual void onReturn(TextField*) {}
    // Text of several lines pasted into the field: return true to take it
    // (the field then inserts nothing); otherwise its lines become one.
    virtual bool onPasteLines(TextField*, const std::string&) { return false; }
};

enum class ReturnKeyType { Default, Done, Send, Search, Go };
enum class InputMode { Any, SingleLine, Numeric };

// A one-line text input. A tap gives it focus and starts text input, with
// the caret where it landed; typing inserts at the caret or replaces the
// selection; Backspace removes a whole character; Left, Right, Home and End
// move the caret, with Shift they extend the selection. A drag across the
// field being edited selects, a double tap selects a word, Ctrl+A all.
// Ctrl+C, Ctrl+X and Ctrl+V (or Shift+Insert) copy, cut and paste with the
// system clipboard (newlines become spaces); Ctrl+Z undoes, Ctrl+Shift+Z or
// Ctrl+Y redoes the field's own edits. Enter, a tap elsewhere, or Escape ends
// editing (Escape is not passed on as the back key). Tab and shortcuts the
// field has no use for go on to the rest of the app. The length limit counts
// characters, not bytes. Invalid UTF-8 given to setText is repaired.
//
// Only one field has focus at a time. A tap elsewhere ends editing before
// that tap reaches anything else, so a button sees the final text. A field
// that leaves the stage loses focus without notifications.
class TextField : public Node, public TextInputTarget {
public:
    // The background may be null (nothing drawn behind the text).
    [[nodiscard]] static TextField* create(const Size& size, NineSliceSprite* background);
    bool initWithSize(const Size& size, NineSliceSprite* background);

    // Programmatic: no notification. The caret goes to the end and the
    // field's undo history starts afresh.
    void setText(const std::string& utf8);
    [[nodiscard]] const std::string& getText() const { return text; }
    void setFontColor(const Color3B& c);
    const Color3B& getFontColor() const { return fontColor; }
    // A system font name ("Arial", the default) or a font file.
    void setFontName(const std::string& font);
    [[nodiscard]] const std::string& getFontName() const { return fontName; }
    // Default: 0.6 of the field's height.
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize; }
    // 0 or less: no limit. Typing and pasting past it are cut off.
    void setMaxLength(int characters);
    [[nodiscard]] int getMaxLength() const { return maxLength; }
    void setReturnType(ReturnKeyType type) { returnType = type; }
    [[nodiscard]] ReturnKeyType getReturnType() const { return returnType; }
    void setInputMode(InputMode mode) { inputMode = mode; }
    [[nodiscard]] InputMode getInputMode() const { return inputMode; }
    // Shown in grey while the field is empty.
    void setPlaceholder(const std::string& text);
    [[nodiscard]] const std::string& getPlaceholder() const { return placeholder; }
    void setDelegate(TextFieldDelegate* d) { delegate = d; }
    [[nodiscard]] TextFieldDelegate* getDelegate() const { return delegate; }
    // Whether taps on the field give it focus. Switching it off while a
    // finger is down on the field means that touch gives no focus.
    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled; }

    // A completed tap: focus at once and open the keyboard (also before the
    // field is on stage).
    void openKeyboard();
    // Ends editing (editing-ended notification) if the field has focus.
    void closeKeyboard();
    [[nodiscard]] bool isEditing() const { return editing; }
    static TextField* getFocused();

    // Called when Tab (backward: Shift+Tab) is pressed while the field has
    // focus; it answers whether it moved focus (to the next field of its
    // owner). Otherwise, and without it, Tab goes on to the key navigator.
    std::function<bool(TextField*, bool backward)> onTab;

    // Caret position in characters.
    [[nodiscard]] int getCaret() const { return caret; }
    // The selection, in characters: [start, end), empty when they are equal.
    // The caret is at one end, the anchor at the other.
    int getSelectionStart() const;
    int getSelectionEnd() const;
    [[nodiscard]] bool hasSelection() const { return anchor != caret; }
    std::string getSelectedText() const;
    // While editing: selects from `anchorChar` to `caretChar` (clamped).
    void setSelection(int anchorChar, int caretChar);
    void selectAll();
    // Text being composed by an input method, shown underlined at the caret.
    const std::string& getComposition() const;
    // Where the caret stands, in the field's own coordinates.
    float getCaretX() const;
    // Whether the caret is drawn now (it blinks while editing).
    bool isCaretShown() const;
    // What the field shows: text with any composition at the caret.
    std::string getDisplayedText() const;

    // TextInputTarget
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8, int cursor) override;
    void pasteText(const std::string& utf8) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToPixels) override;

    // Seconds the caret is shown, then hidden, while editing.
    static constexpr float CaretBlinkSeconds = 0.5f;

protected:
    TextField();
    ~TextField() override;

private:
    struct Impl;
    Impl* impl = nullptr;
    std::string text;
    std::string fontName = "Arial";
    std::string placeholder;
    Color3B fontColor = Color3B::white();
    float fontSize = 0;
    int maxLength = 0;
    int caret = 0;
    int anchor = 0;  // the selection's other end; == caret when nothing is selected
    bool editing = false;
    bool touchEnabled = true;
    ReturnKeyType returnType = ReturnKeyType::Default;
    InputMode inputMode = InputMode::Any;
    TextFieldDelegate* delegate = nullptr;

    friend struct TextFieldHooks;
    void endEditing(bool notify);
    // False when the key is not the field's (it goes on to the app).
    bool handleKey(KeyCode key, KeyModifiers modifiers);
    bool handleShortcut(KeyCode key, bool shift);
    void moveCaret(int to, bool extend);
    // Replaces the selection (or inserts at the caret) with cleaned text,
    // within the length limit; notifies when the text changed.
    void replaceSelection(const std::string& utf8, bool notify);
    void removeRange(int fromChar, int toChar);
    void changed(bool notify);
    void remember(int kind);
    void undo(bool redo);
    // The next (or previous) boundary of a user-perceived character.
    int clusterBoundary(int fromChar, bool forward) const;
    // The next (or previous) end of a word, for Ctrl with the arrows,
    // Backspace and Delete.
    int wordBoundary(int fromChar, bool forward) const;
    int charAt(float localX) const;
    void placeCaretAt(float localX);
    void selectWordAt(int charIndex);
    void touchMoved(Touch* touch);
    void buildLabels();
    void refresh();
    void restartBlink();
    float measure(const std::string& utf8) const;
    bool hitTest(const Vec2& world) const;
    Rect pixelRect() const;
    bool touchBegan(Touch* touch);
    void touchEnded(Touch* touch);
};

}  // namespace kite
