#include "OptionTitle.h"

#include <utility>

OptionTitle::OptionTitle(int id, std::string title, int position, int listId)
    : id(id), title(std::move(title)), position(position), listId(listId)
{
}

OptionTitle::~OptionTitle() = default;
