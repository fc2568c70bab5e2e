# Its screen reader case drives the desktop widget's host program beside the app.
if(TEST window/tst_MainWindow)
  add_dependencies(window_tst_MainWindow orbel-widget-host)
endif()
