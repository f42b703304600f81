if(TARGET kite_headless)
  kite_add_bench(action_bench
    SOURCES bench/ActionBench.cpp
    LIBS kite_headless)
endif()
