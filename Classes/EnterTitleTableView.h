#pragma once
#include <functional>
#include <cstddef>
#include <string>

#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "core/RefString.h"
#include "core/RefVector.h"
#include "scene/Layer.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace kite {
class MouseScrollListener;
}

// The scrolling table of the enter-titles view: one row per option with its
// number and a text field holding its title. A finished edit is written
// straight into the shared title vector. The table scrolls by its own drag
// handling (the table view's is off); while a drag has moved 50 points or
// more the fields take no touches.
class EnterTitleTableView : public kite::Layer,
                            public kite::TableViewDataSource,
                            public kite::TableViewDelegate,
                            public kite::TextFieldDelegate {
public:
    // Not owned: the vector stays the caller's and must outlive the table.
    // Made with new; the caller autoreleases it.
    explicit EnterTitleTableView(kite::RefVector<kite::RefString>* titleList);

    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
    void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;
    void onScrolled(kite::ScrollView* view) override;
    void onZoomed(kite::ScrollView* view) override;
    void onCellTouched(kite::TableView* table, kite::TableViewCell* cell) override;
    kite::Size cellSize(kite::TableView* table, std::size_t idx) override;
    kite::TableViewCell* cellAt(kite::TableView* table, std::size_t idx) override;
    std::size_t cellCount(kite::TableView* table) override;
    void onEditingBegan(kite::TextField* field) override;
    void onEditingEnded(kite::TextField* field) override;
    void onTextChanged(kite::TextField* field, const std::string& text) override;
    void onReturn(kite::TextField* field) override;
    bool onPasteLines(kite::TextField* field, const std::string& text) override;

    // Lines pasted into a row's field: the row and the text (the view fills
    // that row and the ones after it).
    std::function<void(std::size_t row, const std::string& text)> pasteHandler;

    // Shows another vector (not owned) and rebuilds every row from it.
    void setTitleList(kite::RefVector<kite::RefString>* titleList);
    // Whether the rows' text fields take touches.
    void enableEditbox(bool enable);
    // Attaches to the node a listener that passes every touch to this
    // table's touch handlers.
    void setSwallowTouches(kite::Node* node, bool swallow);

    kite::TableView* getTableView() const { return tableView; }
    bool isEditEnabled() const { return editEnabled; }
    float getCellHeight() const { return cellHeight; }

protected:
    ~EnterTitleTableView() override;

private:
    // The mouse wheel and Tab, which a desktop user expects of the list.
    bool scrollByWheel(const kite::Vec2& location, float dy);
    // Moves editing to the next (or previous) row; false past either end.
    bool focusNextRow(kite::TextField* field, bool backward);
    void scrollRowIntoView(std::size_t idx);
    void endEditingInTable();

    kite::RefVector<kite::RefString>* titleList = nullptr;  // not owned
    kite::TableView* tableView = nullptr;                   // child
    kite::Vec2 touchStart;
    kite::Vec2 offsetAtTouchStart;
    kite::Vec2 lastSnapStart;
    bool editEnabled = true;
    float cellHeight = 100;
    // Set by every touch began, cleared by the first snap of that touch: the
    // handlers run once per built row for the same touch.
    bool snapPending = false;
    kite::RefPtr<kite::MouseScrollListener> wheelListener;
};
