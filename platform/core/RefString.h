#pragma once
#include <string>

#include "core/Ref.h"

namespace kite {

// A reference-counted string, for holders that share one text and see each
// other's edits.
class RefString : public Ref {
public:
    [[nodiscard]] static RefString* create(std::string text = {});
    // printf-style creation.
    [[nodiscard]] static RefString* createWithFormat(const char* format, ...);

    [[nodiscard]] const std::string& getString() const { return text; }
    [[nodiscard]] const char* getCString() const { return text.c_str(); }
    void setString(std::string value) { text = std::move(value); }
    // printf-style replacement of the contents.
    void initWithFormat(const char* format, ...);
    std::size_t length() const { return text.size(); }

private:
    RefString() = default;
    std::string text;
};

}  // namespace kite
