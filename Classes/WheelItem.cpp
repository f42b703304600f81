#include "WheelItem.h"

WheelItem::WheelItem(kite::RefString* title, bool status) : title(title), status(status)
{
    Node::init();
}

WheelItem::~WheelItem() = default;

void WheelItem::setTitle(kite::RefString* value)
{
    title = value;
}

void WheelItem::addLabel(kite::Label* label)
{
    labelList.pushBack(label);
}
