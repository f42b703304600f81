#include "OptionList.h"

#include <utility>

#include "OptionTitle.h"

OptionList::OptionList(int id, std::string title, std::string source)
    : id(id), title(std::move(title)), source(std::move(source))
{
}

OptionList::~OptionList()
{
    delete optionTitleList;
}

void OptionList::setOptionTitleList(kite::RefVector<OptionTitle>* list)
{
    if (list == optionTitleList) return;
    delete optionTitleList;
    optionTitleList = list;
}
