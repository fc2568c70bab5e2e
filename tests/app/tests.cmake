# The launch test runs the real app against orbel-standin on its fixed ports: one at a time.
if(TEST app/tst_AppLaunch)
  set_tests_properties(app/tst_AppLaunch PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
# The Qt Quick tests run under a French locale: the path parser must read "1.5" the same there.
if(TEST app/quick)
  set_tests_properties(app/quick PROPERTIES ENVIRONMENT "LANG=fr_FR.UTF-8;LC_ALL=fr_FR.UTF-8;LC_NUMERIC=fr_FR.UTF-8")
endif()
# A second launch of the real app hands a link callback to the first: fixed ports, one at a time.
if(TEST app/tst_UrlForwarding)
  set_tests_properties(app/tst_UrlForwarding PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
# The start-up test runs the real app against orbel-standin on its fixed ports: one at a time.
if(TEST app/tst_Startup)
  set_tests_properties(app/tst_Startup PROPERTIES RUN_SERIAL TRUE)
endif()
# The web engine's start with the listening room, in the real app on the fixed ports: one at a time.
if(TEST app/tst_RoomWebEngine)
  set_tests_properties(app/tst_RoomWebEngine PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
# Outside texts drawn by the real app against orbel-standin on its fixed ports: one at a time.
if(TEST app/tst_OutsideText)
  set_tests_properties(app/tst_OutsideText PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
