kite_add_bench(database_bench
  SOURCES bench/DatabaseBench.cpp
  LIBS app)
