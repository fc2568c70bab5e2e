# The widget's tests link its own module (which compiles the shared snapshot and command sources
# itself) beside the test support.
foreach(target IN LISTS folder_programs)
  target_link_libraries(${target} PRIVATE OrbelWidgetLib OrbelWidgetLibplugin)
endforeach()
if(TARGET widget_helpers)
  target_link_libraries(widget_helpers PUBLIC OrbelWidgetLib)
endif()
# Its reload cases count the signals the host receives on the session bus, where other tests' apps
# and players send real ones: it gets a bus of its own.
if(TEST widget/tst_WidgetHost)
  set_tests_properties(widget/tst_WidgetHost PROPERTIES ENVIRONMENT ORBEL_OWN_BUS=1)
  # It also runs the host program itself.
  add_dependencies(widget_tst_WidgetHost orbel-widget-host)
endif()
