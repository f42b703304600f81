/*
 * Turns plain text, CSV or a link fragment into a list of titles, and titles back into text or a
 * fragment. Both text readers drop a leading byte order mark and repair the UTF-8 before
 * splitting, then trim each title and leave out empty ones. fromFragment only undoes the percent
 * encoding and passes the result to lines, so titles from a link get the same treatment.
 */
#include "TitleText.h"

namespace {

const std::string replacement = "\xEF\xBF\xBD";

// Valid UTF-8 as it is; each byte that starts no valid sequence becomes
// U+FFFD, so a title never holds broken text.
std::string validUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t length = 0;
        // The narrower ranges below refuse overlong forms (after E0 and F0) and values above
        // U+10FFFF (after F4). C0 and C1 could only start overlong forms, so their length stays 0.
        unsigned int low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (c < 0x80) length = 1;
        else if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        // A sequence cut off by the end of the text is invalid too.
        bool ok = length > 0 && i + length <= n;
        for (std::size_t k = 1; ok && k < length; ++k) {
            const unsigned char b = s[i + k];
            ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        }
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            out += replacement;
            // Moves on by one byte only, so that valid text after a bad byte survives: C3 41
            // becomes U+FFFD followed by "A".
            ++i;
        }
    }
    return out;
}

std::string trimmed(const std::string& line)
{
    const char* space = " \t\r\n\v\f";
    const std::size_t first = line.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

// Searching backwards from position 0 can match only at the very start, so a mark further in
// stays.
std::string withoutMark(const std::string& text)
{
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const std::string fragmentKey = "titles=";

}  // namespace

std::vector<std::string> TitleText::lines(const std::string& text)
{
    std::vector<std::string> titles;
    const std::string clean = validUtf8(withoutMark(text));
    std::size_t start = 0;
    // When no break is left, end is the text's size and start moves past it, which ends the loop.
    // For "A\r\nB" start goes 0, 3, 5.
    while (start <= clean.size()) {
        std::size_t end = clean.find_first_of("\r\n", start);
        if (end == std::string::npos) end = clean.size();
        std::string title = trimmed(clean.substr(start, end - start));
        if (!title.empty()) titles.push_back(std::move(title));
        // CRLF counts as one break.
        start = end + ((end + 1 < clean.size() && clean[end] == '\r' && clean[end + 1] == '\n') ? 2 : 1);
    }
    return titles;
}

// Quotes are followed in every column, though only the first is collected, so a comma or line
// break inside a later quoted field doesn't end it. The row "Fish, chips",2 gives the title Fish,
// chips.
std::vector<std::string> TitleText::csvFirstColumn(const std::string& text)
{
    std::vector<std::string> titles;
    const std::string clean = validUtf8(withoutMark(text));
    std::string field;
    bool quoted = false, firstField = true;
    auto endRow = [&] {
        std::string title = trimmed(field);
        if (!title.empty()) titles.push_back(std::move(title));
        field.clear();
        firstField = true;
    };
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (quoted) {
            // A doubled quote stands for one quote character and must be tested before the closing
            // quote. In later columns it is skipped without being stored.
            if (c == '"' && i + 1 < clean.size() && clean[i + 1] == '"') {
                if (firstField) field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else if (firstField) {
                // A title is a single line, so a break inside quotes becomes a space.
                field += (c == '\r' || c == '\n') ? ' ' : c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            firstField = false;
        } else if (c == '\n' || c == '\r') {
            endRow();
            if (c == '\r' && i + 1 < clean.size() && clean[i + 1] == '\n') ++i;
        } else if (firstField) {
            field += c;
        }
    }
    // The last row may have no line break after it. If it had one, the field is empty here and
    // adds nothing.
    endRow();
    return titles;
}

std::string TitleText::join(const std::vector<std::string>& titles)
{
    std::string text;
    for (const std::string& title : titles) {
        text += title;
        text += '\n';
    }
    return text;
}

// Works on bytes, so a character outside ASCII becomes several escapes: é, stored as C3 A9, gives
// %C3%A9. Characters in keep pass through unchanged. The unsigned type keeps c >> 4 within 0 to
// 15.
std::string TitleText::percentEncode(const std::string& text, const std::string& keep)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || keep.find(static_cast<char>(c)) != std::string::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string TitleText::toFragment(const std::vector<std::string>& titles)
{
    std::string joined = join(titles);
    // Drops the final break that join adds, so A and B give titles=A%0AB.
    if (!joined.empty()) joined.pop_back();
    return fragmentKey + percentEncode(joined);
}

// The leading # is optional. Without the key, titles is left untouched; with the key but no usable
// title, it is emptied and the result is still false.
bool TitleText::fromFragment(const std::string& fragment, std::vector<std::string>& titles)
{
    std::string body = fragment;
    if (!body.empty() && body[0] == '#') body.erase(0, 1);
    if (body.rfind(fragmentKey, 0) != 0) return false;
    std::string decoded;
    for (std::size_t i = fragmentKey.size(); i < body.size(); ++i) {
        // A % without two hex digits after it is kept as it stands, so "100%" survives. The result
        // may be any bytes, which lines then repairs.
        if (body[i] == '%' && i + 2 < body.size() && hexValue(body[i + 1]) >= 0 && hexValue(body[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(body[i + 1]) * 16 + hexValue(body[i + 2]));
            i += 2;
        } else {
            decoded += body[i];
        }
    }
    titles = lines(decoded);
    return !titles.empty();
}
