if(TARGET kite_headless)
  kite_add_bench(wheel_bench
    SOURCES bench/WheelBench.cpp
    LIBS app kite_headless)
  # A report program, not a Google Benchmark: it prints the figures itself.
  kite_add_bench(wheel_fairness
    SOURCES bench/WheelFairness.cpp
    LIBS app kite_headless)
endif()
