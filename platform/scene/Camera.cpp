/*
 * Hands out one shared camera while a scene is running, otherwise null.
 */
#include "scene/Camera.h"

#include "system/Director.h"

namespace kite {

const Camera* Camera::getActive()
{
    static const Camera camera;
    return Director::getInstance()->getRunningScene() ? &camera : nullptr;
}

}  // namespace kite
