list(APPEND KITE_PLATFORM_SOURCES
  platform/ui/Menu.cpp
  platform/ui/MenuItem.cpp
  platform/ui/ScrollView.cpp
  platform/ui/TableView.cpp
  platform/ui/TextField.cpp
)
