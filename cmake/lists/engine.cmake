# Engine core: the display tree, textures, director, view and application.
list(APPEND KITE_PLATFORM_SOURCES
  platform/render/ImageDecoder.cpp
  platform/render/TextureCache.cpp
  platform/scene/Camera.cpp
  platform/scene/ColorLayer.cpp
  platform/scene/DrawNode.cpp
  platform/scene/Layer.cpp
  platform/scene/NineSliceSprite.cpp
  platform/scene/Node.cpp
  platform/scene/Scene.cpp
  platform/scene/Sprite.cpp
  platform/system/Application.cpp
  platform/system/Director.cpp
  platform/system/Platform.cpp
  platform/system/RenderView.cpp
)
# The window, its renderer and events, and image files, on SDL.
list(APPEND KITE_SDL_SOURCES
  platform/backend/sdl/SdlImageDecoder.cpp
  platform/backend/sdl/SdlPlatform.cpp
  platform/backend/sdl/SdlRenderer.cpp
)
# The headless backend and the test harness.
list(APPEND KITE_HEADLESS_SOURCES
  platform/backend/headless/HeadlessPlatform.cpp
  platform/testing/Harness.cpp
)
