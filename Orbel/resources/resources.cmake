# Resources of the application, compiled into OrbelLib:
#   :/fonts/Geist-<Weight>.ttf   the interface typeface (npm package geist, one file per weight)
#   :/videos/orbel-splash*.mp4   the splash videos (tools/make-media.sh)
#   :/sounds/*                   interface sounds (tools/make-media.sh)
#   :/logo/orbel-logo.path       the logo's SVG path data (tools/make-logo.py)
#   :/hero/<name>.jpg            the listen page carousel's photographs (tools/make-hero-photos.sh)
set(_res ${CMAKE_CURRENT_SOURCE_DIR}/resources)

set(_geist ${CMAKE_SOURCE_DIR}/node_modules/geist/dist/fonts/geist-sans)
set(_fonts "")
foreach(weight Light Regular Medium SemiBold Bold)
  set(_font ${_geist}/Geist-${weight}.ttf)
  # Without the npm packages the app still builds and runs, in the platform's fallback font.
  if(EXISTS ${_font})
    set_source_files_properties(${_font} PROPERTIES QT_RESOURCE_ALIAS fonts/Geist-${weight}.ttf)
    list(APPEND _fonts ${_font})
  endif()
endforeach()
if(_fonts)
  qt_add_resources(OrbelLib orbel_fonts PREFIX / FILES ${_fonts})
endif()

qt_add_resources(OrbelLib orbel_media PREFIX / BASE ${_res} FILES
  ${_res}/videos/orbel-splash.mp4
  ${_res}/videos/orbel-splash-dark.mp4
  ${_res}/sounds/success.wav
  ${_res}/sounds/confetti.mp3
  ${_res}/logo/orbel-logo.path
)

qt_add_resources(OrbelLib orbel_hero_photos PREFIX / BASE ${_res} FILES
  ${_res}/hero/158.jpg
  ${_res}/hero/550.jpg
  ${_res}/hero/827.jpg
)

# The toast icons: system symbol names mapped onto lucide's outline icons.
set(_lucide ${CMAKE_SOURCE_DIR}/node_modules/lucide-static/icons)
set(_toast_icons
  "exclamationmark.triangle.fill=triangle-alert"
  "plus.circle.fill=circle-plus"
  "checkmark.circle.fill=circle-check"
  "pencil.circle.fill=pencil"
  "minus.circle.fill=circle-minus"
  "trash.fill=trash-2")
set(_icons "")
foreach(pair IN LISTS _toast_icons)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 symbol)
  list(GET pair 1 file)
  if(EXISTS ${_lucide}/${file}.svg)
    # One source file can carry one alias only: copy it under the symbol's name.
    configure_file(${_lucide}/${file}.svg ${CMAKE_CURRENT_BINARY_DIR}/icons/toast/${symbol}.svg COPYONLY)
    list(APPEND _icons ${CMAKE_CURRENT_BINARY_DIR}/icons/toast/${symbol}.svg)
  endif()
endforeach()
if(_icons)
  qt_add_resources(OrbelLib orbel_toast_icons PREFIX / BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${_icons})
endif()
