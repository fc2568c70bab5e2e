# The widget's tests link its own module (which compiles the shared snapshot and command sources
# itself) beside the test support.
foreach(target IN LISTS folder_programs)
  target_link_libraries(${target} PRIVATE OrbelWidgetLib OrbelWidgetLibplugin)
endforeach()
if(TARGET widget_helpers)
  # The host's keyboard is typed into on the X server.
  pkg_check_modules(XCB_WIDGET REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(widget_helpers PUBLIC OrbelWidgetLib PRIVATE PkgConfig::XCB_WIDGET)
endif()
# Its reload cases count the signals the host receives on the session bus, where other tests' apps
# and players send real ones, and its screen-reader case counts the commands the host program
# sends: it gets a bus of its own. Those cases and the quit ones run the host program.
if(TEST widget/tst_WidgetHost)
  set_tests_properties(widget/tst_WidgetHost PROPERTIES ENVIRONMENT ORBEL_OWN_BUS=1)
  add_dependencies(widget_tst_WidgetHost orbel-widget-host)
endif()
