# The window folder's Quick tests drive the full-screen rule through a fake set of windows.
if(TARGET window_quick)
  target_sources(window_quick PRIVATE ${CMAKE_CURRENT_LIST_DIR}/quick/FakeWindowLayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quick/FakeWindowLayer.h)
  target_include_directories(window_quick PRIVATE ${CMAKE_CURRENT_LIST_DIR}/quick)
endif()
# The main window's app test starts the real app against orbel-standin on the configured ports
# with the app tests' harness: one at a time.
if(TARGET window_tst_MainWindow)
  target_sources(window_tst_MainWindow PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(window_tst_MainWindow PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(window/tst_MainWindow PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
