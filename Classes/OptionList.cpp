#include "OptionList.h"

#include <utility>

#include "OptionTitle.h"

OptionList::OptionList(int id, std::string title, std::string source)
    : id(id), title(std::move(title)), source(std::move(source))
{
}

OptionList::~OptionList() = default;

void OptionList::setOptionTitleList(std::unique_ptr<kite::RefVector<OptionTitle>> list)
{
    optionTitleList = std::move(list);
}
