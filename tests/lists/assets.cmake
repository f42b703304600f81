kite_add_test(asset_tests SOURCES tests/assets/AssetFilesTest.cpp)
