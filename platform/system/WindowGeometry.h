#pragma once
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace kite {

// A desktop window's place and size in screen points, kept between launches
// as one line of text: "x y width height maximised".
class WindowGeometry {
public:
    int x = 0, y = 0, width = 0, height = 0;
    bool maximised = false;

    std::string toString() const;
    // False, leaving `out` as it was, unless the text is exactly five whole
    // numbers, the size is at least `minimum` and at most 32768 on a side
    // and the last number is 0 or 1.
    static bool parse(const std::string& text, const Size& minimum, WindowGeometry& out);

    // The geometry on the given displays (their usable areas): kept when
    // enough of its top edge is on one to grab it there; otherwise moved,
    // centred, onto the display nearest to it, shrunk to fit when larger.
    // Unchanged when there are no displays.
    WindowGeometry placedOn(const std::vector<Rect>& displays) const;
};

}  // namespace kite
