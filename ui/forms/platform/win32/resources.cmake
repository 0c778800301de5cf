# The program's resources on Windows: the icon and the tool-button pictures,
# drawn as SVG in ui/icons and rendered here into icons of 16, 32 and 48
# pixels (rsvg-convert of Debian's librsvg2-bin, icotool of icoutils), the
# version information and the manifest. BREVANO_RESOURCES is the resource
# script for the programs that show the windows.
enable_language(RC)
find_program(BREVANO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(BREVANO_ICOTOOL icotool REQUIRED)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
file(GLOB icon_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/icons/*.svg)
set(brevano_icons)
foreach(svg IN LISTS icon_sources)
  get_filename_component(name ${svg} NAME_WE)
  set(sizes)
  set(commands)
  foreach(size 16 32 48)
    list(APPEND sizes ${icon_dir}/${name}-${size}.png)
    list(APPEND commands COMMAND ${BREVANO_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_dir}/${name}-${size}.png ${svg})
  endforeach()
  add_custom_command(OUTPUT ${icon_dir}/${name}.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    ${commands}
    COMMAND ${BREVANO_ICOTOOL} -c -o ${icon_dir}/${name}.ico ${sizes}
    DEPENDS ${svg}
    COMMENT "Rendering the icon ${name}"
    VERBATIM)
  list(APPEND brevano_icons ${icon_dir}/${name}.ico)
endforeach()
add_custom_target(brevano_icons DEPENDS ${brevano_icons})

# A program that takes the script also takes BREVANO_RESOURCE_INCLUDES as
# include folders and depends on brevano_icons (source properties would not
# reach the tests' folder).
set(BREVANO_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/kbrv20.rc)
set(BREVANO_RESOURCE_INCLUDES ${icon_dir} ${CMAKE_CURRENT_LIST_DIR})
