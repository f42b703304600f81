kite_add_test(database_tests
  SOURCES tests/app/DatabaseTest.cpp tests/app/DatabaseFileTest.cpp
  LIBS app)
kite_add_test(title_table_tests
  SOURCES tests/app/EnterTitleTableViewTest.cpp
  LIBS app kite_headless)
kite_add_test(theme_cell_tests
  SOURCES tests/app/ThemeCellTest.cpp
  LIBS app kite_headless)
