/*
 * Fills a wheel option: the constructor sets title and status, then addLabel appends labels
 * without checking for duplicates.
 */
#include "WheelItem.h"

WheelItem::WheelItem(kite::RefString* text, bool available) : title(text), status(available)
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
