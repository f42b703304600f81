#pragma once

namespace kite {

// Keys the app and the widgets see. Escape and the Android back key are the
// same key, Back (code 6).
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Enter = 10,
    Tab = 11,
    Backspace = 12,
    Delete = 13,
    Left = 20,
    Right = 21,
    Up = 22,
    Down = 23,
    Home = 24,
    End = 25,
    Paste = 30,  // Ctrl+V / Shift+Insert
    Other = 99,
};

}  // namespace kite
