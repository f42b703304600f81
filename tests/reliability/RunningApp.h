#pragma once
// What the reliability tools share: the app's scene as it runs.
#include "HomeScene.h"
#include "scene/Scene.h"
#include "system/Director.h"

namespace reliability {

inline HomeScene* homeScene()
{
    kite::Scene* running = kite::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (kite::Node* child : running->getChildren()) {
        if (auto* home = dynamic_cast<HomeScene*>(child)) return home;
    }
    return nullptr;
}

}  // namespace reliability
