# The widget's tests link its own module (which compiles the shared snapshot and command sources
# itself) beside the test support.
foreach(name tst_WidgetTimeline tst_CoverLoader tst_WidgetHost tst_WidgetView tst_WidgetWithTheApp)
  if(TARGET widget_${name})
    target_link_libraries(widget_${name} PRIVATE OrbelWidgetLib OrbelWidgetLibplugin)
  endif()
endforeach()
if(TARGET widget_tst_WidgetWithTheApp)
  target_sources(widget_tst_WidgetWithTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/AppHarness.cpp)
  target_include_directories(widget_tst_WidgetWithTheApp PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
  set_tests_properties(widget/tst_WidgetWithTheApp PROPERTIES RUN_SERIAL TRUE TIMEOUT 400)
endif()
# Its reload cases count the signals the host receives on the session bus, where other tests' apps
# and players send real ones: it runs alone.
if(TEST widget/tst_WidgetHost)
  set_tests_properties(widget/tst_WidgetHost PROPERTIES RUN_SERIAL TRUE)
endif()
