list(APPEND APP_SOURCES
  Classes/AppDelegate.cpp
  Classes/HomeScene.cpp
  Classes/MyMenu.cpp
)
