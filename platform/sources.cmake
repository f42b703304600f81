# The engine's sources, one list per module (module = folder). The engine
# library is built from every module but the backends and the test harness;
# each backend is a library of its own.

set(KITE_MODULE_core
  platform/core/Geometry.cpp
  platform/core/Log.cpp
  platform/core/Ref.cpp
  platform/core/RefString.cpp)
set(KITE_MODULE_scene
  platform/scene/Camera.cpp
  platform/scene/ColorLayer.cpp
  platform/scene/DrawNode.cpp
  platform/scene/Label.cpp
  platform/scene/Layer.cpp
  platform/scene/NineSliceSprite.cpp
  platform/scene/Node.cpp
  platform/scene/Scene.cpp
  platform/scene/Sprite.cpp)
set(KITE_MODULE_render
  platform/render/Bidi.cpp
  platform/render/FontRasterizer.cpp
  platform/render/GlyphCache.cpp
  platform/render/Graphemes.cpp
  platform/render/ImageDecoder.cpp
  platform/render/SystemFonts.cpp
  platform/render/TextureCache.cpp
  platform/render/Utf8.cpp
  platform/render/WordBreaks.cpp)
set(KITE_MODULE_action
  platform/action/Action.cpp
  platform/action/ActionManager.cpp
  platform/action/Scheduler.cpp)
set(KITE_MODULE_input
  platform/input/EventDispatcher.cpp
  platform/input/EventListener.cpp
  platform/input/TextInput.cpp
  platform/input/Touch.cpp)
set(KITE_MODULE_ui
  platform/ui/FocusRing.cpp
  platform/ui/Menu.cpp
  platform/ui/MenuItem.cpp
  platform/ui/ScrollView.cpp
  platform/ui/TableView.cpp
  platform/ui/TextField.cpp)
set(KITE_MODULE_audio
  platform/audio/AudioEngine.cpp)
set(KITE_MODULE_store
  platform/store/FileSystem.cpp
  platform/store/FileUtils.cpp
  platform/store/KeyValueStore.cpp)
set(KITE_MODULE_system
  platform/system/Application.cpp
  platform/system/Director.cpp
  platform/system/EngineReset.cpp
  platform/system/Platform.cpp
  platform/system/RenderView.cpp
  platform/system/WebOpener.cpp
  platform/system/WindowGeometry.cpp)

set(KITE_ENGINE_MODULES core scene render action input ui audio store system)
set(KITE_PLATFORM_SOURCES)
foreach(_module ${KITE_ENGINE_MODULES})
  list(APPEND KITE_PLATFORM_SOURCES ${KITE_MODULE_${_module}})
endforeach()

# Backends.
set(KITE_SDL_SOURCES
  platform/backend/sdl/SdlAudioEngine.cpp
  platform/backend/sdl/SdlFontRasterizer.cpp
  platform/backend/sdl/SdlImageDecoder.cpp
  platform/backend/sdl/SdlPicturePrefetch.cpp
  platform/backend/sdl/SdlPlatform.cpp
  platform/backend/sdl/SdlRenderer.cpp
  platform/backend/sdl/SdlServices.cpp
  platform/backend/sdl/SdlWindowPlacement.cpp)
set(KITE_HEADLESS_SOURCES
  platform/backend/headless/HeadlessPlatform.cpp
  platform/backend/headless/RecordingAudioEngine.cpp
  platform/testing/Harness.cpp)
