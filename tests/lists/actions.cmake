kite_add_test(action_tests
  SOURCES tests/platform/actions/ActionTest.cpp
  LIBS kite_headless)
kite_add_test(input_tests
  SOURCES tests/platform/input/InputTest.cpp
  LIBS kite_headless)
