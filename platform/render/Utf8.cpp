/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of what is malformed.
 * Decoding picks the sequence length and the second byte's range from the lead byte, then accepts
 * continuation bytes one at a time. Encoding replaces surrogates and values past U+10FFFF, so
 * repairing, a decode followed by an encode, gives well-formed output for any input.
 */
#include "render/Utf8.h"

namespace kite {

std::u32string decodeUtf8(const std::string& bytes)
{
    std::u32string out;
    // Each pass of the loop consumes at least one byte and pushes one code point, so this is
    // enough room.
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        unsigned char b = at(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // The allowed range of the second byte excludes overlong forms,
        // surrogates and values past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // k counts the bytes accepted so far, lead included. A byte that fails is not consumed: E2
        // 82 41 gives one U+FFFD, then 'A'.
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(length); ++k) {
            if (i + k >= n) break;
            unsigned char c = at(i + k);
            unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi) break;
            // Six bits per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k == static_cast<std::size_t>(length)) {
            out.push_back(cp);
        } else {
            out.push_back(0xFFFD);
        }
        i += k;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // Must come before the length is chosen, so the replacement is itself encoded, in three bytes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(const std::u32string& codepoints)
{
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t cp : codepoints) appendUtf8(out, cp);
    return out;
}

std::string repairUtf8(const std::string& bytes)
{
    return encodeUtf8(decodeUtf8(bytes));
}

}  // namespace kite
