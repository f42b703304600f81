#pragma once
#include <memory>
#include <string>

#include "core/RefVector.h"
#include "scene/Node.h"

class OptionTitle;

// One saved list, as read from the store: its id, name, source and options in
// position order. A record only: reference-counted, never drawn.
class OptionList : public kite::Node {
public:
    OptionList(int id, std::string title, std::string source);

    int getId() { return id; }
    void setId(int value) { id = value; }
    std::string getTitle() { return title; }
    void setTitle(std::string value) { title = std::move(value); }
    std::string getSource() { return source; }
    void setSource(std::string value) { source = std::move(value); }
    // The list takes the vector over (and drops the one it had).
    void setOptionTitleList(std::unique_ptr<kite::RefVector<OptionTitle>> list);
    kite::RefVector<OptionTitle>* getOptionTitleList() { return optionTitleList.get(); }

protected:
    ~OptionList() override;

private:
    int id;
    std::string title;
    std::string source;
    std::unique_ptr<kite::RefVector<OptionTitle>> optionTitleList;
};
