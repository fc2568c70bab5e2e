# The turntable's images, drawn at build time by tools/vinyl-art (orbel-vinyl-art app) and compiled
# into OrbelLib under :/images/:
#   default, default-white, zebra, ice-ocean, crimson, hot-pink, nebula   record photographs (PNG)
#   tape, gear, tonearm                                                  cassette, reel hub, tonearm (PNG)
#   artwork-preview.jpg                                                  the sample cover of the previews
set(_vinyl_dir ${CMAKE_CURRENT_BINARY_DIR}/vinyl-art)
set(_vinyl_images "")
foreach(name default default-white zebra ice-ocean crimson hot-pink nebula tape gear tonearm)
  list(APPEND _vinyl_images ${_vinyl_dir}/${name}.png)
endforeach()
list(APPEND _vinyl_images ${_vinyl_dir}/artwork-preview.jpg)
add_custom_command(
  OUTPUT ${_vinyl_images}
  COMMAND orbel-vinyl-art app ${_vinyl_dir}
  DEPENDS orbel-vinyl-art
  COMMENT "Drawing the turntable's images"
  VERBATIM)
qt_add_resources(OrbelLib orbel_vinyl_art PREFIX /images BASE ${_vinyl_dir} FILES ${_vinyl_images})
