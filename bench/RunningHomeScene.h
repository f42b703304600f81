#pragma once
#include "HomeScene.h"
#include "scene/Scene.h"
#include "system/Director.h"

// The app's home scene in the running scene, for benchmarks that drive the
// real app (null before it runs).
inline HomeScene* runningHomeScene()
{
    kite::Scene* running = kite::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (kite::Node* child : running->getChildren()) {
        if (auto* home = dynamic_cast<HomeScene*>(child)) return home;
    }
    return nullptr;
}
