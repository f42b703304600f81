if(TARGET kite_headless)
  kite_add_test(engine_tests
    SOURCES tests/platform/engine/NodeTransformTest.cpp
            tests/platform/engine/NodeTreeTest.cpp
            tests/platform/engine/DrawingTest.cpp
            tests/platform/engine/RenderCacheTest.cpp
            tests/platform/engine/RenderViewTest.cpp
            tests/platform/engine/ApplicationTest.cpp
    LIBS kite_headless)
endif()
