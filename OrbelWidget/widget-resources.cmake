# The widget's own bundle, compiled into OrbelWidgetLib under :/widget/:
#   Vinyls/<file>.png   the seven record images of the widget's record table, drawn at build time by
#                       orbel-vinyl-art at the widget's own sizes (its "default" record is not the
#                       application's)
#   symbols/<name>.svg  the lucide icons standing for the buttons' symbol names, tinted when drawn
set(_widget_vinyls ${CMAKE_CURRENT_BINARY_DIR}/widget-bundle/Vinyls)
# file width height x y r label: the same numbers as Record.cpp's table.
set(_widget_records
  "default 1254 1254 626.25 625.62 593.14 0.37"
  "default-white 1254 1254 625.0 619.7 598.0 0.37"
  "zebra 1000 1000 499.7 495.4 478.0 0.37"
  "ice-ocean 1254 1254 625.9 620.6 599.0 0.37"
  "crimson 1269 1240 632.0 611.4 600.7 0.37"
  "hot-pink 1254 1254 626.0 618.7 600.1 0.37"
  "nebula 1263 1246 629.0 618.4 602.3 0.37")
if(TARGET orbel-vinyl-art)
  set(_widget_vinyl_files "")
  foreach(row IN LISTS _widget_records)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(GET fields 0 file)
    list(SUBLIST fields 1 6 geometry)
    add_custom_command(
      OUTPUT ${_widget_vinyls}/${file}.png
      COMMAND orbel-vinyl-art record ${file} ${geometry} ${_widget_vinyls}/${file}.png
      DEPENDS orbel-vinyl-art
      COMMENT "Drawing the widget's record ${file}"
      VERBATIM)
    set_source_files_properties(${_widget_vinyls}/${file}.png PROPERTIES QT_RESOURCE_ALIAS widget/Vinyls/${file}.png)
    list(APPEND _widget_vinyl_files ${_widget_vinyls}/${file}.png)
  endforeach()
  qt_add_resources(OrbelWidgetLib orbel_widget_vinyls PREFIX / FILES ${_widget_vinyl_files})
endif()

set(_widget_lucide ${CMAKE_SOURCE_DIR}/node_modules/lucide-static/icons)
set(_widget_symbols "")
foreach(name play pause skip-back skip-forward shuffle repeat repeat-1)
  set_source_files_properties(${_widget_lucide}/${name}.svg PROPERTIES QT_RESOURCE_ALIAS widget/symbols/${name}.svg)
  list(APPEND _widget_symbols ${_widget_lucide}/${name}.svg)
endforeach()
qt_add_resources(OrbelWidgetLib orbel_widget_symbols PREFIX / FILES ${_widget_symbols})

configure_file(orbel-widget-host.desktop ${CMAKE_BINARY_DIR}/share/applications/orbel-widget-host.desktop COPYONLY)
