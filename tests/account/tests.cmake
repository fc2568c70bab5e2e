# The longest tests of the folder start first (a fresh run knows no durations yet): their cost is
# about their time in seconds on a loaded 8-core machine; the real-app tests have 150.
foreach(test_cost account/tst_Session=190 account/tst_LinkSync=80 account/tst_AppleMusicLink=70)
  string(REPLACE "=" ";" test_cost ${test_cost})
  list(GET test_cost 0 test)
  list(GET test_cost 1 cost)
  if(TEST ${test})
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endif()
endforeach()
