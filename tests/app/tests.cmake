# The Qt Quick tests run under a French locale: the path parser must read "1.5" the same there.
if(TEST app/quick)
  set_tests_properties(app/quick PROPERTIES ENVIRONMENT "LANG=fr_FR.UTF-8;LC_ALL=fr_FR.UTF-8;LC_NUMERIC=fr_FR.UTF-8")
endif()
