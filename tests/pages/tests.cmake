# The library pages' app test starts the real app against orbel-standin on the configured ports
# with the app tests' harness: one at a time.
if(TARGET pages_tst_LibraryPagesInWindow)
  target_sources(pages_tst_LibraryPagesInWindow PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(pages_tst_LibraryPagesInWindow PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(pages/tst_LibraryPagesInWindow PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()

# The collection page's test drives the real playlist store with the playlists' stand-in fixture.
if(TARGET pages_tst_CollectionPage)
  target_sources(pages_tst_CollectionPage PRIVATE ${CMAKE_SOURCE_DIR}/tests/playlists/PlaylistFixture.cpp)
  target_include_directories(pages_tst_CollectionPage PRIVATE ${CMAKE_SOURCE_DIR}/tests/playlists)
endif()

# The discovery pages' app test starts the real app against orbel-standin on the configured ports
# with the app tests' harness: one at a time.
if(TARGET pages_tst_DiscoveryInTheApp)
  target_sources(pages_tst_DiscoveryInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(pages_tst_DiscoveryInTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(pages/tst_DiscoveryInTheApp PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
