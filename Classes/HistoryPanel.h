#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scene/ColorLayer.h"
#include "ui/TableView.h"

// The history popup's panel: a heading, a Clear button and one scrolling
// list of rows (section headings, one row per option of the wheel shown
// with its wins, then the latest results). Rows are built only while in
// view, so a history of thousands of results opens at once.
class HistoryPanel : public kite::ColorLayer, public kite::TableViewDataSource {
public:
    struct Row {
        enum class Kind { Heading, Line };
        Kind kind = Kind::Line;
        std::string left;   // a heading's text, or a row's title
        std::string right;  // a row's figures, right-aligned
        std::string note;   // a smaller line under the title (time, list)
    };

    static constexpr float width = 950, height = 1620;

    // `onClear` runs when Clear is tapped (null: no Clear button).
    [[nodiscard]] static HistoryPanel* create(std::vector<Row> rows, std::function<void()> onClear);

    const std::vector<Row>& getRows() const { return rows; }
    kite::TableView* getTable() const { return table; }
    kite::Node* getClearButton() const { return clearButton; }

    std::size_t cellCount(kite::TableView* table) override;
    kite::Size cellSize(kite::TableView* table, std::size_t index) override;
    kite::TableViewCell* cellAt(kite::TableView* table, std::size_t index) override;

protected:
    HistoryPanel() = default;
    bool initWithRows(std::vector<Row> rows, std::function<void()> onClear);

private:
    std::vector<Row> rows;
    kite::TableView* table = nullptr;  // child
    kite::Node* clearButton = nullptr;  // child
};
