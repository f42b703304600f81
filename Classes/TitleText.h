#pragma once
#include <string>
#include <vector>

// Titles from text and text from titles: pasted lines, dropped files and
// the links that carry a list.
struct TitleText {
    // One title a line: each trimmed, blank lines skipped; CRLF, a leading
    // byte-order mark and bytes that are not UTF-8 (shown as U+FFFD) are
    // taken care of.
    static std::vector<std::string> lines(const std::string& text);
    // The first column of each row of a CSV file (quoted fields may hold
    // commas, doubled quotes and line breaks), trimmed, blank ones skipped.
    static std::vector<std::string> csvFirstColumn(const std::string& text);
    // The titles one a line, as the clipboard gets them.
    static std::string join(const std::vector<std::string>& titles);

    // A link's fragment carrying titles ("titles=" and the lines, percent-
    // encoded) and back; false when the fragment carries none.
    static std::string toFragment(const std::vector<std::string>& titles);
    // Every byte outside the unreserved characters (and `keep`) as %XX.
    static std::string percentEncode(const std::string& text, const std::string& keep = {});
    static bool fromFragment(const std::string& fragment, std::vector<std::string>& titles);
};
