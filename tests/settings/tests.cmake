# The pages' test builds the main window with a signed-in session for each case: alone, so that a
# loaded machine neither stretches it past its time-out nor moves a control under a click.
if(TEST settings/tst_SettingsPages)
  set_tests_properties(settings/tst_SettingsPages PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
