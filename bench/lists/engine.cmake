if(TARGET kite_headless)
  kite_add_bench(engine_bench
    SOURCES bench/EngineBench.cpp
    LIBS kite_headless)
endif()
if(TARGET app AND TARGET kite_sdl)
  # The start-up benchmark times the probe as a child process.
  kite_add_bench(first_frame_probe
    SOURCES bench/FirstFrameProbe.cpp
    LIBS app kite_sdl)
  kite_add_bench(startup_bench
    SOURCES bench/StartupBench.cpp
    LIBS kite_platform)
  add_dependencies(startup_bench first_frame_probe)
endif()
