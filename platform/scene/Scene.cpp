/*
 * Sizes a tree root to the window once, at init, and places it by its lower-left corner despite
 * the centred anchor.
 */
#include "scene/Scene.h"

#include "system/Director.h"

namespace kite {

Scene* Scene::create()
{
    return createWithInit(new (std::nothrow) Scene());
}

bool Scene::init()
{
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setPositionByAnchor(false);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace kite
