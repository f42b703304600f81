list(APPEND KITE_PLATFORM_SOURCES
  platform/action/Action.cpp
  platform/action/ActionManager.cpp
  platform/action/Scheduler.cpp
  platform/input/EventDispatcher.cpp
  platform/input/EventListener.cpp
  platform/input/TextInput.cpp
  platform/input/Touch.cpp
)
