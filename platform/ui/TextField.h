#pragma once
#include <string>

#include "core/Color.h"
#include "input/TextInput.h"
#include "scene/Node.h"

namespace kite {

class NineSliceSprite;
class TextField;

// Notifications in the order a phone gives them: began, changed (per edit),
// ended, and return when the return key is pressed (before ended).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void onEditingBegan(TextField*) {}
    virtual void onEditingEnded(TextField*) {}
    virtual void onTextChanged(TextField*, const std::string&) {}
    virtual void onReturn(TextField*) {}
};

enum class ReturnKeyType { Default, Done, Send, Search, Go };
enum class InputMode { Any, SingleLine, Numeric };

// A one-line text input. A tap gives it focus and starts text input; typing
// inserts at a caret; Backspace removes a whole character; Left, Right, Home
// and End move the caret; Ctrl+V pastes (newlines become spaces); Enter, a
// tap elsewhere, or Escape ends editing (Escape is not passed on as the back
// key). The length limit counts characters, not bytes. Invalid UTF-8 given to
// setText is repaired.
class TextField : public Node, public TextInputTarget {
public:
    static TextField* create(const Size& size, NineSliceSprite* background);
    bool initWithSize(const Size& size, NineSliceSprite* background);

    void setText(const std::string& utf8);
    const std::string& getText() const { return text; }
    void setFontColor(const Color3B& c);
    void setFontName(const std::string& font);
    void setFontSize(float size);
    // 0 or less: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength; }
    void setReturnType(ReturnKeyType type) { returnType = type; }
    void setInputMode(InputMode mode) { inputMode = mode; }
    void setPlaceholder(const std::string& text);
    void setDelegate(TextFieldDelegate* d) { delegate = d; }
    TextFieldDelegate* getDelegate() const { return delegate; }
    // Whether taps on the field give it focus.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }

    // A completed tap: focus at once and open the keyboard.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing; }
    static TextField* getFocused();

    // Caret position in characters (for tests).
    int getCaret() const { return caret; }

    // TextInputTarget
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8, int cursor) override;

    void onEnter() override;
    void onExit() override;

protected:
    TextField();
    ~TextField() override;

private:
    struct Impl;
    Impl* impl = nullptr;
    std::string text;
    int maxLength = 0;
    int caret = 0;
    bool editing = false;
    bool touchEnabled = true;
    ReturnKeyType returnType = ReturnKeyType::Default;
    InputMode inputMode = InputMode::Any;
    TextFieldDelegate* delegate = nullptr;
};

}  // namespace kite
