/*
 * Stores the strings it is given by moving them in; the option vector stays null until
 * setOptionTitleList supplies one.
 */
#include "OptionList.h"

#include <utility>

#include "OptionTitle.h"

OptionList::OptionList(int listId, std::string listTitle, std::string origin)
    : id(listId), title(std::move(listTitle)), source(std::move(origin))
{
}

OptionList::~OptionList() = default;

void OptionList::setOptionTitleList(std::unique_ptr<kite::RefVector<OptionTitle>> list)
{
    optionTitleList = std::move(list);
}
