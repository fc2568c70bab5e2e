# The panel's app test plays a track for each of its rows.
if(TEST nowplaying/tst_PanelInTheApp)
  set_tests_properties(nowplaying/tst_PanelInTheApp PROPERTIES TIMEOUT 600)
endif()
