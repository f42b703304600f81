#pragma once
#include <string>

#include "scene/Node.h"

// One option of a saved list, as read from the store. A record only: it is
// reference-counted so the engine's vector can hold it, and never drawn.
class OptionTitle : public kite::Node {
public:
    OptionTitle(int id, std::string title, int position, int listId);

    int getId() { return id; }
    void setId(int value) { id = value; }
    std::string getTitle() { return title; }
    void setTitle(std::string value) { title = std::move(value); }
    // The option's place in its list, not a place on screen (a record is
    // never drawn). The node's own setters stay reachable beside it rather
    // than hidden by it.
    using kite::Node::setPosition;
    int getPosition() { return position; }
    void setPosition(int value) { position = value; }
    int getListId() { return listId; }
    void setListId(int value) { listId = value; }

protected:
    ~OptionTitle() override;

private:
    int id;
    std::string title;
    int position;  // 1-based place in its list
    int listId;    // id of the OptionList row it belongs to
};
