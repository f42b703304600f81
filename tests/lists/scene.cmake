if(TARGET kite_headless)
  kite_add_test(scene_tests
    SOURCES
      tests/app/MyMenuTest.cpp
      tests/app/HomeSceneStartTest.cpp
      tests/app/HomeScenePopupTest.cpp
      tests/app/HomeSceneHomeViewTest.cpp
      tests/app/HomeSceneTitlesTest.cpp
      tests/app/HomeSceneRoadTest.cpp
      tests/app/HomeSceneListsTest.cpp
      tests/app/HomeSceneThemeTest.cpp
      tests/app/HomeSceneGoldenTest.cpp
    LIBS app kite_headless)
  # The tests compare the privacy entry's address with the configured one.
  target_compile_definitions(scene_tests PRIVATE ROTASELECT_PRIVACY_URL="${ROTASELECT_PRIVACY_URL}")
endif()
