#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

// A parameterised case's name made from readable words, so `ctest -R` and
// `--rerun-failed` see the same name on every build: ASCII letters and digits
// are kept, other ASCII becomes '_', and each byte of a multi-byte character
// is written as x and two hex digits.
inline std::string caseName(std::string_view words)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string name;
    for (char ch : words) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80) {
            name += 'x';
            name += hex[byte >> 4];
            name += hex[byte & 0xF];
        } else {
            name += std::isalnum(byte) ? ch : '_';
        }
    }
    return name.empty() ? "empty" : name;
}

}  // namespace testsupport
