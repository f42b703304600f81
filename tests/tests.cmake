# One test program per module; tests/ mirrors platform/ and Classes/ (app/).

# Engine modules.
kite_add_test(core_tests
  SOURCES tests/platform/core/RefTest.cpp tests/platform/core/GeometryTest.cpp tests/platform/core/LogTest.cpp
  LIBS kite_platform)
kite_add_test(scene_tests
  SOURCES tests/platform/scene/NodeTransformTest.cpp
          tests/platform/scene/NodeTreeTest.cpp
          tests/platform/scene/DrawingTest.cpp
          tests/platform/scene/LabelLayoutTest.cpp
          tests/platform/scene/LabelDrawTest.cpp
  LIBS kite_headless)
kite_add_test(render_tests
  SOURCES tests/platform/render/RenderCacheTest.cpp
          tests/platform/render/NothingInstalledTest.cpp
          tests/platform/render/LayerCompositionTest.cpp
          tests/platform/render/TextureReleaseTest.cpp
          tests/platform/render/SoftwareFillTest.cpp
          tests/platform/render/KeptPictureTest.cpp
  LIBS kite_headless PkgConfig::SDL2)
# The OpenGL renderer in a real window on an X server of the test's own
# (skipped without Xvfb). Not under the sanitizers: the GL driver and D-Bus
# keep allocations to the end that the leak checker reports.
find_package(X11)
if(X11_FOUND AND NOT ROTASELECT_SANITIZE)
  kite_add_test(gl_window_tests
    SOURCES tests/platform/backend/GlWindowFrameTest.cpp
    LIBS kite_sdl PkgConfig::SDL2 X11::X11)
endif()
kite_add_test(action_tests
  SOURCES tests/platform/action/ActionTest.cpp
  LIBS kite_headless)
kite_add_test(input_tests
  SOURCES tests/platform/input/InputTest.cpp
  LIBS kite_headless)
kite_add_test(ui_tests
  SOURCES tests/platform/ui/MenuTest.cpp
          tests/platform/ui/TextFieldTest.cpp
          tests/platform/ui/ScrollViewTest.cpp
          tests/platform/ui/TableViewTest.cpp
  LIBS kite_headless)
kite_add_test(audio_tests
  SOURCES tests/platform/audio/SdlAudioEngineTest.cpp
          tests/platform/audio/RecordingAudioTest.cpp
  LIBS kite_headless kite_sdl)
kite_add_test(store_tests
  SOURCES tests/platform/store/KeyValueStoreTest.cpp
          tests/platform/store/KeyValueStoreSyncTest.cpp
          tests/platform/store/FileUtilsTest.cpp
  LIBS kite_platform)
kite_add_test(system_tests
  SOURCES tests/platform/system/RenderViewTest.cpp
          tests/platform/system/ApplicationTest.cpp
          tests/platform/system/WebOpenerTest.cpp
          tests/platform/system/WindowGeometryTest.cpp
  LIBS kite_headless)

# The app's classes.
kite_add_test(config_tests
  SOURCES tests/app/ConfigTest.cpp
  LIBS app kite_platform)
kite_add_test(database_tests
  SOURCES tests/app/DatabaseTest.cpp tests/app/DatabaseFileTest.cpp
  LIBS app)
kite_add_test(wheel_tests
  SOURCES tests/app/WheelTest.cpp tests/app/WheelSpinTest.cpp tests/app/WheelFlapTest.cpp
          tests/app/WheelLoupeTest.cpp
  LIBS app kite_headless)
kite_add_test(title_table_tests
  SOURCES tests/app/EnterTitleTableViewTest.cpp
  LIBS app kite_headless)
kite_add_test(theme_cell_tests
  SOURCES tests/app/ThemeCellTest.cpp
  LIBS app kite_headless)
kite_add_test(home_scene_tests
  SOURCES tests/app/MyMenuTest.cpp
          tests/app/HomeSceneStartTest.cpp
          tests/app/HomeScenePopupTest.cpp
          tests/app/HomeSceneHomeViewTest.cpp
          tests/app/HomeSceneTitlesTest.cpp
          tests/app/HomeSceneRoadTest.cpp
          tests/app/HomeSceneListsTest.cpp
          tests/app/HomeSceneThemeTest.cpp
          tests/app/HomeSceneGoldenTest.cpp
          tests/app/HomeSceneHistoryTest.cpp
          tests/app/HomeSceneWindowShapeTest.cpp
          tests/app/HomeSceneTitlesInOutTest.cpp
          tests/app/NoticeTest.cpp
          tests/app/HomeSceneKeyboardTest.cpp
          tests/app/HomeSceneUndoTest.cpp
  LIBS app kite_headless)
# The tests compare the privacy entry's address with the configured one.
target_compile_definitions(home_scene_tests PRIVATE ROTASELECT_PRIVACY_URL="${ROTASELECT_PRIVACY_URL}")

# The assets the app ships.
kite_add_test(asset_tests SOURCES tests/assets/AssetFilesTest.cpp)

# The layers: the engine never includes the app, only its backends include
# their libraries.
add_test(NAME layer_includes
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)

# The desktop program: its options, and its messages when run for real.
kite_add_test(desktop_tests
  SOURCES tests/desktop/CommandLineTest.cpp app/desktop/CommandLine.cpp
  LIBS kite_platform)
target_include_directories(desktop_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/desktop)
add_test(NAME desktop_cli COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/cli_test.sh $<TARGET_FILE:rotaselect>)

# The web backend's pictures, font measures and late fonts, checked against
# the desktop's on the desktop (the browser tests are in tests/web/).
kite_add_test(web_gfx_tests
  SOURCES tests/web/gfx/TrueTypeFaceTest.cpp
          tests/web/gfx/FontArrivalTest.cpp
          tests/web/gfx/WebImageDecoderTest.cpp
          platform/backend/web/TrueTypeFace.cpp
          platform/backend/web/WebImageDecoder.cpp
  LIBS kite_headless)
target_include_directories(web_gfx_tests SYSTEM PRIVATE /usr/include/stb)
# The desktop's pictures of the browser graphics test's scenes
# (tests/web/gfx/run.sh compares the browser's with them).
add_executable(gfx_reference tests/web/gfx/GfxReference.cpp tests/web/gfx/GfxScenes.cpp)
target_link_libraries(gfx_reference PRIVATE kite_headless)
target_compile_definitions(gfx_reference PRIVATE ROTASELECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME desktop_install
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
kite_add_test(sdl_window_tests
  SOURCES tests/platform/backend/SdlWindowTest.cpp tests/platform/backend/SdlImageDecoderTest.cpp
          tests/platform/backend/SdlPicturePrefetchTest.cpp tests/platform/backend/SdlFreedMemoryTest.cpp
  LIBS kite_sdl kite_platform)
target_link_libraries(sdl_window_tests PRIVATE PkgConfig::SDL2)

# Reliability tools: the app killed at random moments, and random input.
# Each runs as a short ctest; give larger counts by hand for the figures.
function(kite_add_reliability_tool name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE app kite_headless)
  target_compile_definitions(${name} PRIVATE ROTASELECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/reliability)
  add_test(NAME ${name} COMMAND ${name} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
kite_add_reliability_tool(app_kill_test tests/reliability/AppKillTest.cpp --kills 12 --seed 7)
kite_add_reliability_tool(random_input_run tests/reliability/RandomInputRun.cpp --events 2000 --seed 11)
add_test(NAME desktop_sigterm_draft
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/sigterm_draft_test.sh $<TARGET_FILE:rotaselect>)
