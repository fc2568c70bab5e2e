# The view tests take about as long as a real-app test: they start first with them.
if(TEST onboarding/tst_OnboardingViews)
  set_tests_properties(onboarding/tst_OnboardingViews PROPERTIES COST 100)
endif()
