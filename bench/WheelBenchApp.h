#pragma once
#include <string>

#include "WheelItem.h"
#include "core/RefString.h"
#include "core/RefVector.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"

// One scene with a plain layer in place of the app's view container, for
// measuring the wheel on its own.
class WheelBenchApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        if (!director->getRenderView()) {
            director->setRenderView(kite::RenderView::create("Rotaselect"));
        }
        director->getRenderView()->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        scene = kite::Scene::create();
        container = kite::Layer::create();
        scene->addChild(container);
        director->runWithScene(scene);
        return true;
    }

    // Fresh options "Option 0" .. "Option n-1", all available, as the scene
    // makes them for every wheel.
    static void fillItems(kite::RefVector<WheelItem>& items, int n)
    {
        items.clear();
        for (int i = 0; i < n; ++i) {
            auto* item = new WheelItem(kite::RefString::create("Option " + std::to_string(i)), true);
            items.pushBack(item);
            item->release();
        }
    }

    kite::Scene* scene = nullptr;
    kite::Layer* container = nullptr;
};
