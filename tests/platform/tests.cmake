# Tests that own the MPRIS bus name of the shared private session bus take turns.
if(TEST platform/tst_MprisService)
  set_tests_properties(platform/tst_MprisService PROPERTIES RESOURCE_LOCK orbel-mpris-name)
endif()
