#pragma once
#include "core/RefPtr.h"
#include "core/RefString.h"
#include "core/RefVector.h"
#include "scene/Label.h"
#include "scene/Node.h"

// One option on the wheel: its title, whether it may still be drawn, and the
// wheel labels that show it (an option shows on several sectors when the
// wheel has more sectors than options). Never displayed itself.
class WheelItem : public kite::Node {
public:
    // Retains the title.
    WheelItem(kite::RefString* title, bool status);
    ~WheelItem() override;

    kite::RefString* getTitle() const { return title; }
    // Holds the new title and lets go of the old one.
    void setTitle(kite::RefString* value);
    bool getStatus() const { return status; }
    void setStatus(bool value) { status = value; }
    // Appends a label of the wheel; the item holds a reference on it.
    void addLabel(kite::Label* label);
    kite::RefVector<kite::Label>& getLabelList() { return labelList; }

private:
    kite::RefPtr<kite::RefString> title;
    bool status = true;
    kite::RefVector<kite::Label> labelList;
};
