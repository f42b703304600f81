#pragma once
#include "system/Application.h"

// The application object: the drawing surface, the render view, the design
// area and frame rate, the screen measures in Config, and the one scene.
class HomeScene;

class AppDelegate : public kite::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    kite::SurfaceAttributes getSurfaceAttributes() override;
    bool onLaunched() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onQuit() override;
    void onTextDropped(const std::string& text, const std::string& fileName) override;

private:
    HomeScene* homeScene() const;
    void keepDraft() const;
};
