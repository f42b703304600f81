kite_add_test(config_tests
  SOURCES tests/app/ConfigTest.cpp
  LIBS app kite_platform)

if(TARGET kite_headless)
  kite_add_test(wheel_tests
    SOURCES tests/app/WheelTest.cpp tests/app/WheelSpinTest.cpp tests/app/WheelFlapTest.cpp
    LIBS app kite_headless)
endif()
