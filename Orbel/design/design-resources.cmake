# Resources of the shared views, compiled into OrbelLib:
#   :/icons/design/<lucide name>.svg   the lucide icons that stand for the symbol names the views use
#                                      (the map is in SymbolIcons.cpp), tinted when drawn
#   :/scripts/wispling-motion.js       the generated avatar's drawing script
#   :/services/<name>.svg              the service marks ("spotify", "apple-music", "deezer")
set(_design_res ${CMAKE_CURRENT_SOURCE_DIR}/resources)

set(_design_lucide ${CMAKE_SOURCE_DIR}/node_modules/lucide-static/icons)
set(_design_icon_names
  music play pause refresh-cw calendar-plus type mic-vocal chevrons-up-down check ellipsis plus
  sun moon monitor sun-moon globe triangle-alert shuffle heart image
  circle-play layout-grid clock disc-3 list-music search chevron-right chevron-down chevron-up settings
  key-round
  share list-plus chevron-left list-end list-start radio layers circle-minus
  square-arrow-out-up-right pin pin-off pencil trash-2 copy compass
  arrow-up-right x circle-plus rotate-cw
  circle rectangle-horizontal life-buoy slash skip-back skip-forward repeat repeat-1 volume-x volume-1 volume-2 list message-square-quote maximize-2
  minimize-2 square circle-arrow-down circle-check)
set(_design_icons "")
foreach(name IN LISTS _design_icon_names)
  if(EXISTS ${_design_lucide}/${name}.svg)
    set_source_files_properties(${_design_lucide}/${name}.svg PROPERTIES QT_RESOURCE_ALIAS icons/design/${name}.svg)
    list(APPEND _design_icons ${_design_lucide}/${name}.svg)
  endif()
endforeach()
if(_design_icons)
  qt_add_resources(OrbelLib orbel_design_icons PREFIX / FILES ${_design_icons})
endif()

qt_add_resources(OrbelLib orbel_design PREFIX / BASE ${_design_res} FILES
  ${_design_res}/scripts/wispling-motion.js
  ${_design_res}/services/spotify.svg
  ${_design_res}/services/apple-music.svg
  ${_design_res}/services/deezer.svg
)
