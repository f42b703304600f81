#include "system/EngineReset.h"

#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "render/TextureCache.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/WebOpener.h"

namespace kite {

void resetEngineForTests()
{
    Director* director = Director::getInstance();
    director->reset();
    AutoreleasePool::drain();
    KeyValueStore::destroyInstance();
    // Textures belong to the renderer, which the platform owns: they go
    // before the platform is let go.
    TextureCache::getInstance()->clear();
    Platform::set(nullptr);
    director->setDrawingEnabled(true);
    AudioEngine::setInstance(nullptr);
    WebOpener::setHandler(nullptr);
    setLogSink(nullptr);
    setLogEcho(true);
}

}  // namespace kite
