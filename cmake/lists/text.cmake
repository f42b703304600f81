# Text labels, fonts, settings store, files, sound and web addresses.
list(APPEND KITE_PLATFORM_SOURCES
  platform/audio/AudioEngine.cpp
  platform/render/FontRasterizer.cpp
  platform/render/GlyphCache.cpp
  platform/render/Utf8.cpp
  platform/scene/Label.cpp
  platform/store/FileUtils.cpp
  platform/store/KeyValueStore.cpp
  platform/system/WebOpener.cpp
)
list(APPEND KITE_SDL_SOURCES
  platform/backend/sdl/SdlAudioEngine.cpp
  platform/backend/sdl/SdlFontRasterizer.cpp
  platform/backend/sdl/SdlServices.cpp
)
list(APPEND KITE_HEADLESS_SOURCES
  platform/backend/headless/RecordingAudioEngine.cpp
)
