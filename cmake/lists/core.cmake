list(APPEND KITE_PLATFORM_SOURCES
  platform/core/Geometry.cpp
  platform/core/Log.cpp
  platform/core/Ref.cpp
  platform/core/RefString.cpp
)
