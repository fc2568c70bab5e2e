# The menus' app test starts the real app against orbel-standin on the configured ports with the
# app tests' harness: one at a time.
if(TARGET playlists_tst_MenusInTheApp)
  target_sources(playlists_tst_MenusInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(playlists_tst_MenusInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(playlists/tst_MenusInTheApp PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
