kite_add_bench(action_bench SOURCES bench/ActionBench.cpp LIBS kite_headless)
kite_add_bench(engine_bench SOURCES bench/EngineBench.cpp LIBS kite_headless kite_sdl)
kite_add_bench(label_bench SOURCES bench/LabelBench.cpp LIBS kite_headless)
kite_add_bench(store_bench SOURCES bench/StoreBench.cpp LIBS kite_platform)
kite_add_bench(database_bench SOURCES bench/DatabaseBench.cpp LIBS app)
kite_add_bench(scene_bench SOURCES bench/HomeSceneBench.cpp LIBS app kite_headless)
kite_add_bench(wheel_bench SOURCES bench/WheelBench.cpp LIBS app kite_headless)
# A report program, not a Google Benchmark: it prints the figures itself.
kite_add_bench(wheel_fairness SOURCES bench/WheelFairness.cpp LIBS app kite_headless)
# The start-up benchmark times the probe as a child process (its bare mode
# is SDL alone).
kite_add_bench(first_frame_probe SOURCES bench/FirstFrameProbe.cpp LIBS app kite_sdl PkgConfig::SDL2)
kite_add_bench(startup_bench SOURCES bench/StartupBench.cpp LIBS kite_platform)
add_dependencies(startup_bench first_frame_probe)
# The real app's spin frames in a window against the machine's limit.
kite_add_bench(spin_frame_bench SOURCES bench/SpinFrameBench.cpp LIBS app kite_sdl)
# Resident memory of the app's draw view in a window against a bare window.
kite_add_bench(memory_bench SOURCES bench/MemoryBench.cpp LIBS app kite_sdl PkgConfig::SDL2)
# The real app from the enter-titles view's Start to the draw view's first
# frame, in a window, one process per run.
kite_add_bench(wheel_build_bench SOURCES bench/WheelBuildBench.cpp LIBS app kite_sdl)
