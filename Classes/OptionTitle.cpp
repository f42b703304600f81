/*
 * Keeps an option's values as given, moving its text into place.
 */
#include "OptionTitle.h"

#include <utility>

OptionTitle::OptionTitle(int titleId, std::string text, int place, int list)
    : id(titleId), title(std::move(text)), position(place), listId(list)
{
}

OptionTitle::~OptionTitle() = default;
