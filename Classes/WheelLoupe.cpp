#include "WheelLoupe.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Config.h"
#include "scene/DrawNode.h"

namespace {

// The middle cell is wide enough for a short title whole; its neighbours
// show the start of theirs.
constexpr float centreWidth = 280;
constexpr float sideWidth = 120;
constexpr float cellHeight = 70;
constexpr float gap = 4;
constexpr float padding = 8;
// Large enough to read on a phone held at arm's length, small enough that
// a short title fits a cell.
constexpr float titleSize = 34;

}  // namespace

WheelLoupe* WheelLoupe::create()
{
    return kite::createWithInit(new (std::nothrow) WheelLoupe());
}

bool WheelLoupe::init()
{
    if (!Node::init()) return false;
    const float width = centreWidth + 2 * sideCount * sideWidth + (cellCount - 1) * gap + 2 * padding;
    const float height = cellHeight + 2 * padding;
    setContentSize(kite::Size(width, height));
    setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);

    // A dark, half-clear backing keeps the strip apart from the wedges below.
    addChild(kite::ColorLayer::create(kite::Color4B(0, 0, 0, 140), width, height));
    float x = padding;
    float centreX = x;
    for (int i = 0; i < cellCount; ++i) {
        Cell cell;
        const float cellWidth = i == sideCount ? centreWidth : sideWidth;
        if (i == sideCount) centreX = x;
        cell.fill = kite::ColorLayer::create(kite::Color4B(128, 128, 128, 255), cellWidth, cellHeight);
        cell.fill->setPosition(x, padding);
        addChild(cell.fill);
        cell.title = kite::Label::createWithTTF("", Config::fontName, titleSize);
        cell.title->setDimensions(cellWidth - 12, cellHeight);
        cell.title->setAlignment(kite::TextHAlignment::Center, kite::TextVAlignment::Center);
        cell.title->setMaxLines(1);
        cell.title->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
        cell.title->setPosition(x + cellWidth / 2, padding + cellHeight / 2);
        addChild(cell.title, 1);
        cells.push_back(cell);
        x += cellWidth + gap;
    }
    // The middle cell, the one under the pointer, is framed.
    kite::DrawNode* frame = kite::DrawNode::create();
    const kite::Vec2 box[4] = {{centreX, padding},
                               {centreX + centreWidth, padding},
                               {centreX + centreWidth, padding + cellHeight},
                               {centreX, padding + cellHeight}};
    frame->drawPolygon(box, 4, kite::Color4F(0, 0, 0, 0), 3, kite::Color4F::white());
    addChild(frame, 2);
    sectors.assign(cellCount, -1);
    return true;
}

void WheelLoupe::showAround(int sector, kite::Node* wheelLayer, const std::vector<kite::Color4F>& sectorColours)
{
    const int count = static_cast<int>(sectorColours.size());
    if (!wheelLayer || count == 0) return;
    const bool moved = sector != centre;
    centre = sector;
    for (int i = 0; i < cellCount; ++i) {
        const int k = ((sector + i - sideCount) % count + count) % count;
        auto* label = dynamic_cast<kite::Label*>(wheelLayer->getChildByTag(k));
        Cell& cell = cells[static_cast<std::size_t>(i)];
        if (moved) {
            sectors[static_cast<std::size_t>(i)] = k;
            cell.fill->setColor(kite::toColor3B(sectorColours[static_cast<std::size_t>(k)]));
            cell.title->setBackdropColor(cell.fill->getColor());
            cell.title->setString(label ? label->getString() : std::string());
        }
        // Drawn options turn red between spins: the colour is followed always.
        if (label) cell.title->setColor(label->getColor());
    }
}

std::vector<std::string> WheelLoupe::getShownTitles() const
{
    std::vector<std::string> titles;
    for (const Cell& cell : cells) {
        const auto lines = cell.title->getLines();
        titles.push_back(lines.empty() ? std::string() : lines.front());
    }
    return titles;
}
