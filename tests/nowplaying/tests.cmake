# The heart's test signs a user in at the stand-in with the playlists tests' fixture.
if(TARGET nowplaying_tst_TrackLike)
  target_sources(nowplaying_tst_TrackLike PRIVATE ${CMAKE_SOURCE_DIR}/tests/playlists/PlaylistFixture.cpp)
  target_include_directories(nowplaying_tst_TrackLike PRIVATE ${CMAKE_SOURCE_DIR}/tests/playlists)
endif()
# The panel's app test starts the real app against orbel-standin on the configured ports with the
# app tests' harness: one at a time.
if(TARGET nowplaying_tst_PanelInTheApp)
  target_sources(nowplaying_tst_PanelInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(nowplaying_tst_PanelInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(nowplaying/tst_PanelInTheApp PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
endif()
# The listening room's web page under each renderer.
foreach(name IN ITEMS nowplaying/tst_ListeningRoom nowplaying/tst_ListeningRoomModel nowplaying/tst_RoomBridge)
  orbel_test_under_both_renderers(${name})
endforeach()
