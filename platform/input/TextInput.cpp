/*
 * Forwards typed, composed and pasted text from the backend to a single shared target, which
 * setTarget replaces without notifying the previous one.
 */
#include "input/TextInput.h"

namespace kite {

namespace {
// Null while no field has focus; all three deliver calls then drop their text.
TextInputTarget* current = nullptr;
}  // namespace

void TextInput::setTarget(TextInputTarget* target)
{
    current = target;
}

TextInputTarget* TextInput::getTarget()
{
    return current;
}

// Text typed while no field has focus goes nowhere.
void TextInput::deliverText(const std::string& utf8)
{
    if (TextInputTarget* target = current) target->insertText(utf8);
}

void TextInput::deliverComposition(const std::string& utf8, int cursor)
{
    if (TextInputTarget* target = current) target->setComposition(utf8, cursor);
}

void TextInput::deliverPaste(const std::string& utf8)
{
    if (TextInputTarget* target = current) target->pasteText(utf8);
}

}  // namespace kite
