list(APPEND APP_SOURCES
  Classes/Config.cpp
  Classes/Wheel.cpp
  Classes/WheelItem.cpp
)
