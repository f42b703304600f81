#pragma once

namespace kite {

// Keys the app and the widgets see. Escape and the Android back key are the
// same key, Back (code 6). Letters are delivered as their capital's code
// whatever the layout's case, so Ctrl+C is KeyCode::C with the Ctrl modifier.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Enter = 10,
    Tab = 11,
    Backspace = 12,
    Delete = 13,
    Space = 14,
    Left = 20,
    Right = 21,
    Up = 22,
    Down = 23,
    Home = 24,
    End = 25,
    Paste = 30,  // Shift+Insert, and Ctrl+V on backends that send it as a command
    A = 'A',
    B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y,
    Z = 'Z',
    Other = 99,
};

// The modifier keys held with a key. Ctrl stands for the platform's command
// key (Cmd on Apple keyboards), so shortcuts read the same everywhere.
enum class KeyModifiers : unsigned {
    None = 0,
    Shift = 1,
    Ctrl = 2,
    Alt = 4,
};

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b)
{
    return static_cast<KeyModifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Whether every modifier of `wanted` is held in `held`.
constexpr bool holds(KeyModifiers held, KeyModifiers wanted)
{
    return (static_cast<unsigned>(held) & static_cast<unsigned>(wanted)) == static_cast<unsigned>(wanted);
}

}  // namespace kite
