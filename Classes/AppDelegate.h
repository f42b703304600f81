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

    // The app's one scene in the running scene; null before it runs.
    static HomeScene* homeScene();

private:
    void keepDraft() const;
};
