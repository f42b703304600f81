kite_add_bench(store_bench
  SOURCES bench/StoreBench.cpp
  LIBS kite_platform)
if(TARGET kite_headless)
  kite_add_bench(label_bench
    SOURCES bench/LabelBench.cpp
    LIBS kite_headless)
endif()
