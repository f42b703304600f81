#pragma once
#include <string>

namespace kite {

// The focused text field receives typed text and IME composition.
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& utf8) = 0;
    // Text being composed (not yet committed) and the cursor inside it.
    virtual void setComposition(const std::string& utf8, int cursor) = 0;
    // Text pasted as a whole (it may hold several lines); by default it is
    // typed.
    virtual void pasteText(const std::string& utf8) { insertText(utf8); }
};

// Where the backend's typed text goes. The target is not held: a text field
// sets itself when it takes focus and must clear itself (setTarget(nullptr))
// when it loses focus or leaves the stage.
class TextInput {
public:
    static void setTarget(TextInputTarget* target);
    static TextInputTarget* getTarget();
    // From the backend.
    static void deliverText(const std::string& utf8);
    static void deliverComposition(const std::string& utf8, int cursor);
    // A paste the system handled itself (a browser's paste event).
    static void deliverPaste(const std::string& utf8);
};

}  // namespace kite
