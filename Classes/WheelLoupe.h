#pragma once
#include <string>
#include <vector>

#include "core/Color.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/Node.h"

// A magnifier for wheels whose sectors are too thin to read: a strip under
// the pointer with the titles of the sector under it in the middle and of
// three sectors on each side, left to right as they sit on the rim, each on
// its wedge's colour and in its label's colour.
class WheelLoupe : public kite::Node {
public:
    static constexpr int sideCount = 3;
    static constexpr int cellCount = 2 * sideCount + 1;

    [[nodiscard]] static WheelLoupe* create();
    bool init() override;

    // Shows `sector` in the middle. The titles and their colours come from
    // the wheel layer's labels (tagged by sector), the fills from
    // `sectorColours`; only a new sector changes the texts.
    void showAround(int sector, kite::Node* wheelLayer, const std::vector<kite::Color4F>& sectorColours);
    int getCentreSector() const { return centre; }
    // The cells' titles, left to right, as shown (an ellipsis where cut).
    std::vector<std::string> getShownTitles() const;
    // The sectors of the cells, left to right.
    std::vector<int> getSectors() const { return sectors; }

private:
    struct Cell {
        kite::ColorLayer* fill = nullptr;  // held by the display tree
        kite::Label* title = nullptr;      // held by the display tree
    };
    std::vector<Cell> cells;
    std::vector<int> sectors;
    int centre = -1;
};
