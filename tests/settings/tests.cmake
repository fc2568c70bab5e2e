# The settings tests drive the account session against orbel-standin with the account tests' fixture.
file(GLOB settings_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tst_*.cpp)
foreach(src IN LISTS settings_tests)
  get_filename_component(name ${src} NAME_WE)
  target_sources(settings_${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../account/AccountFixture.cpp)
  target_include_directories(settings_${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../account)
endforeach()
# The pages' test builds the main window with a signed-in session for each case: alone, so that a
# loaded machine neither stretches it past its time-out nor moves a control under a click.
if(TARGET settings_tst_SettingsPages)
  set_tests_properties(settings/tst_SettingsPages PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
# The record styles' test starts the real app against orbel-standin on the configured ports with
# the app tests' harness: one at a time.
if(TARGET settings_tst_VinylInTheApp)
  target_sources(settings_tst_VinylInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(settings_tst_VinylInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(settings/tst_VinylInTheApp PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
