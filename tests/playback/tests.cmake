# Tests that own the MPRIS bus name of the shared private session bus take turns.
if(TEST playback/tst_Mpris)
  set_tests_properties(playback/tst_Mpris PROPERTIES RESOURCE_LOCK orbel-mpris-name)
endif()
