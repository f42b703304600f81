#include "ui/TableView.h"

#include <algorithm>
#include <deque>
#include <map>

#include "core/Log.h"
#include "ui/TextField.h"

namespace kite {

// --- TableViewCell --------------------------------------------------------------

TableViewCell* TableViewCell::create()
{
    return createWithInit(new (std::nothrow) TableViewCell());
}

bool TableViewCell::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    return true;
}

// --- TableView ----------------------------------------------------------------

struct TableView::Impl {
    // positions[i] is where row i starts, measured from the first row's
    // edge; positions[count] is the length of all rows.
    std::vector<float> positions;
    std::map<std::size_t, RefPtr<TableViewCell>> built;
    std::deque<RefPtr<TableViewCell>> spare;
    std::size_t mostBuilt = 0;  // the most rows built at once
    bool ready = false;         // set up; layout before that is skipped
    bool placed = false;        // the offset has been put at the start once
    bool busy = false;          // inside a layout or reload (the data source may call back)
    bool layoutAgain = false;
    bool reloadAgain = false;
};

TableView* TableView::create(TableViewDataSource* source, const Size& size)
{
    return createWith(new (std::nothrow) TableView(),
                      [&](TableView& table) { return table.initWithSource(source, size); });
}

TableView::~TableView()
{
    delete impl;
}

bool TableView::initWithSource(TableViewDataSource* source, const Size& size)
{
    impl = new (std::nothrow) Impl();
    if (!impl) return false;
    dataSource = source;
    if (!initWithViewSize(size, nullptr)) return false;
    impl->ready = true;
    reloadData();
    return true;
}

void TableView::setTableDelegate(TableViewDelegate* d)
{
    tableDelegate = d;
    setDelegate(d);
}

void TableView::setFillOrder(FillOrder order)
{
    if (order == fillOrder) return;
    fillOrder = order;
    impl->placed = false;
    reloadData();
}

void TableView::onLayoutChanged()
{
    if (!impl || !impl->ready) return;
    impl->placed = false;
    reloadData();
}

float TableView::totalLength() const
{
    return impl->positions.empty() ? 0 : impl->positions.back();
}

Vec2 TableView::minContainerOffset() const
{
    Vec2 lo = ScrollView::minContainerOffset();
    if (!isHorizontal() && fillOrder == FillOrder::TopDown) {
        // Rows that do not fill the view stay at its top.
        const float free = viewSize.height - getContainerSize().height;
        if (free > 0) lo.y = free;
    }
    return lo;
}

Vec2 TableView::maxContainerOffset() const
{
    Vec2 hi = ScrollView::maxContainerOffset();
    if (!isHorizontal() && fillOrder == FillOrder::TopDown) {
        const float free = viewSize.height - getContainerSize().height;
        if (free > 0) hi.y = free;
    }
    return hi;
}

Vec2 TableView::startOffset() const
{
    // Row 0 in view: at the top of a top-down table, at the bottom of a
    // bottom-up one, at the left of a horizontal one.
    if (!isHorizontal() && fillOrder == FillOrder::TopDown) {
        return Vec2(0, viewSize.height - getContainerSize().height);
    }
    return Vec2(0, 0);
}

Vec2 TableView::offsetOfIndex(std::size_t index) const
{
    if (index + 1 >= impl->positions.size()) return Vec2();
    if (isHorizontal()) return Vec2(impl->positions[index], 0);
    if (fillOrder == FillOrder::TopDown) return Vec2(0, totalLength() - impl->positions[index + 1]);
    return Vec2(0, impl->positions[index]);
}

void TableView::reloadData()
{
    if (!impl || !impl->ready || !container) return;
    if (impl->busy) {
        impl->reloadAgain = true;
        return;
    }
    impl->busy = true;
    do {
        impl->reloadAgain = false;
        while (!impl->built.empty()) recycle(impl->built.begin()->first);

        const float oldLength = isHorizontal() ? getContainerSize().width : getContainerSize().height;
        const Vec2 oldOffset = getContentOffset();

        impl->positions.assign(1, 0.0f);
        const std::size_t count = dataSource ? dataSource->cellCount(this) : 0;
        impl->positions.reserve(count + 1);
        for (std::size_t i = 0; i < count; ++i) {
            const Size s = dataSource->cellSize(this, i);
            const float length = std::max(0.0f, isHorizontal() ? s.width : s.height);
            impl->positions.push_back(impl->positions.back() + length);
        }
        if (isHorizontal()) {
            container->setContentSize(Size(totalLength(), viewSize.height));
        } else {
            container->setContentSize(Size(viewSize.width, totalLength()));
        }

        stopScrolling();
        Vec2 offset;
        if (!impl->placed) {
            offset = startOffset();
            impl->placed = true;
        } else {
            offset = oldOffset;
            // A top-down table keeps the row at the top of the view where
            // it was when rows are added or removed below.
            if (!isHorizontal() && fillOrder == FillOrder::TopDown) {
                offset.y += oldLength - getContainerSize().height;
            }
            offset = Vec2(std::clamp(offset.x, minContainerOffset().x, maxContainerOffset().x),
                          std::clamp(offset.y, minContainerOffset().y, maxContainerOffset().y));
        }
        moveContainerTo(offset);
    } while (impl->reloadAgain);
    impl->busy = false;
    layoutCells();
}

void TableView::recycle(std::size_t index)
{
    auto it = impl->built.find(index);
    if (it == impl->built.end()) return;
    RefPtr<TableViewCell> cell = it->second;
    impl->built.erase(it);

    // A field being edited in a row that goes away ends its editing first,
    // while the row still knows its index, so the edit is not lost.
    if (TextField* focused = TextField::getFocused()) {
        for (Node* n = focused; n; n = n->getParent()) {
            if (n == cell.get()) {
                focused->closeKeyboard();
                break;
            }
        }
    }
    if (cell->getParent() == container) container->removeChild(cell, false);
    cell->setIndex(-1);
    impl->spare.push_back(cell);
    // A data source that never reuses rows must not make the queue grow
    // without end.
    const std::size_t keep = impl->mostBuilt * 2 + 4;
    while (impl->spare.size() > keep) impl->spare.pop_front();
}

TableViewCell* TableView::dequeueCell()
{
    if (impl->spare.empty()) return nullptr;
    TableViewCell* cell = impl->spare.front().get();
    // Handed back with a pool reference, so it lives until the caller adds
    // it (by returning it from cellAt) or the frame ends.
    cell->retain();
    cell->autorelease();
    impl->spare.pop_front();
    return cell;
}

TableViewCell* TableView::cellAtIndex(std::size_t index) const
{
    auto it = impl->built.find(index);
    return it == impl->built.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::getBuiltCells() const
{
    std::vector<TableViewCell*> cells;
    cells.reserve(impl->built.size());
    for (const auto& entry : impl->built) cells.push_back(entry.second.get());
    return cells;
}

void TableView::onOffsetChanged()
{
    layoutCells();
    ScrollView::onOffsetChanged();
}

void TableView::layoutCells()
{
    if (!impl || !impl->ready || !container) return;
    if (impl->busy) {
        impl->layoutAgain = true;
        return;
    }
    impl->busy = true;
    do {
        impl->layoutAgain = false;
        const std::size_t count = impl->positions.size() - 1;

        // The part of the rows in view, measured like positions.
        const Vec2 offset = getContentOffset();
        const float scale = isHorizontal() ? container->getScaleX() : container->getScaleY();
        float lo, hi;
        if (isHorizontal()) {
            lo = -offset.x / scale;
            hi = (viewSize.width - offset.x) / scale;
        } else {
            const float bottom = -offset.y / scale, top = (viewSize.height - offset.y) / scale;
            if (fillOrder == FillOrder::TopDown) {
                lo = totalLength() - top;
                hi = totalLength() - bottom;
            } else {
                lo = bottom;
                hi = top;
            }
        }
        const auto& pos = impl->positions;
        std::size_t first = count, last = count;
        if (count > 0 && hi > 0 && lo < totalLength()) {
            auto it = std::upper_bound(pos.begin(), pos.end(), lo);
            first = it == pos.begin() ? 0 : static_cast<std::size_t>(it - pos.begin()) - 1;
            while (first < count && pos[first + 1] <= lo) ++first;
            last = first;
            while (last < count && pos[last] < hi) ++last;
        }

        // Rows that left the view go to the spare queue.
        std::vector<std::size_t> leaving;
        for (const auto& entry : impl->built) {
            if (entry.first < first || entry.first >= last) leaving.push_back(entry.first);
        }
        for (std::size_t index : leaving) recycle(index);

        // Rows that came into view are built by the data source.
        for (std::size_t i = first; i < last && !impl->layoutAgain && !impl->reloadAgain; ++i) {
            if (impl->built.count(i) || !dataSource) continue;
            TableViewCell* cell = dataSource->cellAt(this, i);
            if (!KITE_CHECK(cell != nullptr,
                            "return a cell (TableViewCell::create or dequeueCell) from cellAt")) {
                continue;
            }
            if (!KITE_CHECK(cell->getParent() == nullptr || cell->getParent() == container,
                            "return from cellAt a cell that is not in another parent")) {
                continue;
            }
            if (cell->getIndex() >= 0 && cellAtIndex(static_cast<std::size_t>(cell->getIndex())) == cell) {
                KITE_CHECK(false, "return from cellAt a new or dequeued cell, not one shown for another row");
                continue;
            }
            cell->setIndex(static_cast<std::ptrdiff_t>(i));
            cell->setPosition(offsetOfIndex(i));
            if (!cell->getParent()) container->addChild(cell);
            impl->built[i] = cell;
            impl->mostBuilt = std::max(impl->mostBuilt, impl->built.size());
            // Whatever was queued is in use again if the source returned it
            // without dequeueing it.
            auto spareIt = std::find_if(impl->spare.begin(), impl->spare.end(),
                                        [cell](const RefPtr<TableViewCell>& c) { return c.get() == cell; });
            if (spareIt != impl->spare.end()) impl->spare.erase(spareIt);
        }
        if (impl->reloadAgain) {
            impl->busy = false;
            reloadData();
            return;
        }
    } while (impl->layoutAgain);
    impl->busy = false;
}

void TableView::onTapped(const Vec2& worldLocation)
{
    TableViewDelegate* target = tableDelegate ? tableDelegate : dynamic_cast<TableViewDelegate*>(delegate);
    if (!target) return;
    // A row's area is its slot in the table (cells need not set a size).
    const Vec2 local = container->convertToNodeSpace(worldLocation);
    for (const auto& entry : impl->built) {
        const std::size_t i = entry.first;
        const float length = impl->positions[i + 1] - impl->positions[i];
        const Size slot = isHorizontal() ? Size(length, viewSize.height) : Size(viewSize.width, length);
        if (Rect(offsetOfIndex(i), slot).containsPoint(local)) {
            RefPtr<TableViewCell> cell = entry.second;
            target->onCellTouched(this, cell);
            return;
        }
    }
}

}  // namespace kite
