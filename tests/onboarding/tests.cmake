# The onboarding's view tests sign a Session in against the stand-in (the account tests' fixture).
foreach(target onboarding_tst_OnboardingViews)
  if(TARGET ${target})
    target_sources(${target} PRIVATE
      ${CMAKE_SOURCE_DIR}/tests/account/AccountFixture.cpp ${CMAKE_SOURCE_DIR}/tests/account/AccountFixture.h)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/account)
  endif()
endforeach()
# The first-run test starts the real app against orbel-standin on the configured ports: one at a
# time, with the app tests' harness.
if(TARGET onboarding_tst_FirstRun)
  target_sources(onboarding_tst_FirstRun PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(onboarding_tst_FirstRun PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(onboarding/tst_FirstRun PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
