#pragma once
#include <cstddef>
#include <vector>

#include "ui/ScrollView.h"

namespace kite {

class TableView;

// A row of a table view; recycled when it scrolls out of view.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    std::ptrdiff_t getIndex() const { return index; }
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
    virtual void onCellTouched(TableView*, TableViewCell*) {}
};

// A scroll view of rows built on demand from a data source; only the rows in
// view (and none other) are built, and rows leaving the view are kept for
// reuse.
class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    bool initWithSource(TableViewDataSource* source, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource = source; }
    void setTableDelegate(TableViewDelegate* d);
    void setFillOrder(FillOrder order);
    FillOrder getFillOrder() const { return fillOrder; }

    // Rebuilds every visible row from the data source.
    void reloadData();
    // A recycled row, or null when there is none.
    TableViewCell* dequeueCell();
    // The row built for an index, or null when that row is not built now.
    TableViewCell* cellAtIndex(std::size_t index) const;
    // Rows built now.
    std::vector<TableViewCell*> getBuiltCells() const;

protected:
    TableView() = default;
    ~TableView() override;
    void onOffsetChanged() override;

private:
    struct Impl;
    Impl* impl = nullptr;
    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* tableDelegate = nullptr;
    FillOrder fillOrder = FillOrder::BottomUp;
};

}  // namespace kite
