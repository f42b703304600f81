kite_add_test(services_tests
  SOURCES tests/platform/services/KeyValueStoreTest.cpp
          tests/platform/services/FileUtilsTest.cpp
          tests/platform/services/WebOpenerTest.cpp
  LIBS kite_platform)

kite_add_test(audio_tests
  SOURCES tests/platform/services/SdlAudioEngineTest.cpp
          tests/platform/services/RecordingAudioTest.cpp
  LIBS kite_headless kite_sdl)

kite_add_test(text_tests
  SOURCES tests/platform/text/LabelLayoutTest.cpp
          tests/platform/text/LabelDrawTest.cpp
  LIBS kite_headless kite_sdl)
