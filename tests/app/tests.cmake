# The Qt Quick tests run under a French locale: the path parser must read "1.5" the same there.
if(TEST app/quick)
  set_tests_properties(app/quick PROPERTIES ENVIRONMENT "LANG=fr_FR.UTF-8;LC_ALL=fr_FR.UTF-8;LC_NUMERIC=fr_FR.UTF-8")
endif()
# Every view drawn by both renderers and compared, then the widget's host: several runs of the
# real app. It reads the widget's window from the X server.
if(TEST app/tst_RendererPairs)
  pkg_check_modules(XCB_PAIRS REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(app_tst_RendererPairs PRIVATE PkgConfig::XCB_PAIRS)
  add_dependencies(app_tst_RendererPairs orbel-widget-host)
  set_tests_properties(app/tst_RendererPairs PROPERTIES TIMEOUT 1200 COST 300)
endif()
# The launch, the splash and the listening room's web engine under each renderer.
foreach(name IN ITEMS app/tst_AppLaunch app/tst_Startup app/tst_RoomWebEngine)
  orbel_test_under_both_renderers(${name})
endforeach()
