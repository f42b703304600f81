#pragma once
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/Geometry.h"

namespace kite {

class Texture;

// The clips of a renderer: a stack of nested pixel rectangles for each
// target (a clip pushed inside another is their intersection), kept aside
// while another target is drawn into and taken up again when it comes back.
class ClipStack {
public:
    // Pixel bounds of the clip in force, rounded outwards; an empty box
    // (w or h 0) hides everything.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };

    void switchTarget(Texture* from, Texture* to)
    {
        saved[from] = clips;
        auto kept = saved.find(to);
        if (kept != saved.end()) {
            clips = kept->second;
            saved.erase(kept);
        } else {
            clips.clear();
        }
    }
    // A target that is gone takes its clips with it.
    void forget(Texture* target) { saved.erase(target); }

    void push(const Rect& pixels) { clips.push_back(clips.empty() ? pixels : clips.back().intersection(pixels)); }
    // False when there is nothing to pop.
    bool pop()
    {
        if (clips.empty()) return false;
        clips.pop_back();
        return true;
    }
    [[nodiscard]] bool empty() const { return clips.empty(); }
    [[nodiscard]] Box box() const
    {
        const Rect& r = clips.back();
        const int x0 = static_cast<int>(std::floor(r.getMinX())), y0 = static_cast<int>(std::floor(r.getMinY()));
        const int x1 = static_cast<int>(std::ceil(r.getMaxX())), y1 = static_cast<int>(std::ceil(r.getMaxY()));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

private:
    std::vector<Rect> clips;  // of the current target
    std::map<Texture*, std::vector<Rect>> saved;
};

}  // namespace kite
