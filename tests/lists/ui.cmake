if(TARGET kite_headless)
  kite_add_test(ui_tests
    SOURCES tests/platform/ui/MenuTest.cpp
            tests/platform/ui/TextFieldTest.cpp
            tests/platform/ui/ScrollViewTest.cpp
            tests/platform/ui/TableViewTest.cpp
    LIBS kite_headless)
endif()
