# The panel's app test plays a track for each of its rows.
if(TEST nowplaying/tst_PanelInTheApp)
  set_tests_properties(nowplaying/tst_PanelInTheApp PROPERTIES TIMEOUT 600)
endif()
# The listening room's web page under each renderer.
foreach(name IN ITEMS nowplaying/tst_ListeningRoom nowplaying/tst_ListeningRoomModel nowplaying/tst_RoomBridge)
  orbel_test_under_both_renderers(${name})
endforeach()
