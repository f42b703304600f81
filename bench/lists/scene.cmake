if(TARGET kite_headless)
  kite_add_bench(scene_bench
    SOURCES bench/HomeSceneBench.cpp
    LIBS app kite_headless)
endif()
