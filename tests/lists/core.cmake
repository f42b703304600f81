kite_add_test(core_tests
  SOURCES tests/platform/core/RefTest.cpp tests/platform/core/GeometryTest.cpp
  LIBS kite_platform)
