#pragma once
#include <cstddef>
#include <vector>

#include "ui/ScrollView.h"

namespace kite {

class TableView;

// A row of a table view; recycled when it scrolls out of view. Placed by its
// lower-left corner (anchor (0, 0)).
class TableViewCell : public Node {
public:
    [[nodiscard]] static TableViewCell* create();
    bool init() override;
    // The row the cell shows, or -1 while it waits for reuse.
    [[nodiscard]] std::ptrdiff_t getIndex() const { return index; }
    void setIndex(std::ptrdiff_t i) { index = i; }

protected:
    TableViewCell() = default;

private:
    std::ptrdiff_t index = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t cellCount(TableView* table) = 0;
    virtual Size cellSize(TableView* table, std::size_t index) = 0;
    // Builds (or fills a recycled cell from dequeueCell) the row at an index.
    virtual TableViewCell* cellAt(TableView* table, std::size_t index) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap (a touch that did not scroll) on a row, while the table's own
    // touch handling is on.
    virtual void onCellTouched(TableView*, TableViewCell*) {}
};

// A scroll view of rows built on demand from a data source; only the rows in
// view (and none other) are built, and rows leaving the view are kept for
// reuse. Horizontal tables lay rows out left to right; the others stack them
// vertically, row 0 at the top (TopDown) or at the bottom (BottomUp).
//
// A top-down table whose rows do not fill the view keeps them at the top:
// its offset then rests at viewHeight - containerHeight (above 0).
class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };

    // The data source is asked for the rows in view at once.
    [[nodiscard]] static TableView* create(TableViewDataSource* source, const Size& viewSize);
    bool initWithSource(TableViewDataSource* source, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource = source; }
    [[nodiscard]] TableViewDataSource* getDataSource() const { return dataSource; }
    // Also the scroll delegate (scrolled and zoomed notifications).
    void setTableDelegate(TableViewDelegate* d);
    [[nodiscard]] TableViewDelegate* getTableDelegate() const { return tableDelegate; }
    // Changing the order rebuilds the rows and shows row 0.
    void setFillOrder(FillOrder order);
    [[nodiscard]] FillOrder getFillOrder() const { return fillOrder; }

    // Rebuilds every visible row from the data source. The rows keep their
    // place on screen (the top row stays at the top for a top-down table)
    // as far as the new rows allow.
    void reloadData();
    // A recycled row, or null when there is none. The caller fills it and
    // returns it from cellAt.
    TableViewCell* dequeueCell();
    // The row built for an index, or null when that row is not built now.
    TableViewCell* cellAtIndex(std::size_t index) const;
    // Rows built now, by index.
    std::vector<TableViewCell*> getBuiltCells() const;
    // Where the row at an index lies in the container (its lower-left corner).
    Vec2 offsetOfIndex(std::size_t index) const;

    Vec2 minContainerOffset() const override;
    Vec2 maxContainerOffset() const override;

protected:
    TableView() = default;
    ~TableView() override;
    void onOffsetChanged() override;
    void onLayoutChanged() override;
    void onTapped(const Vec2& worldLocation) override;

private:
    struct Impl;
    Impl* impl = nullptr;
    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* tableDelegate = nullptr;
    FillOrder fillOrder = FillOrder::BottomUp;

    [[nodiscard]] bool isHorizontal() const { return direction == Direction::Horizontal; }
    float totalLength() const;
    Vec2 startOffset() const;
    void layoutCells();
    void recycle(std::size_t index);
};

}  // namespace kite
