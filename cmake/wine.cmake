# Windows programs of a cross build (the product and the test programs) run
# under Wine, in a prefix of this build folder: build-win/wine holds the
# prefix and the HOME that Wine sees, so nothing reaches the user's own.
set(BREVANO_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
set(BREVANO_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh)
find_program(BREVANO_WINE_PROGRAM wine)
if(NOT BREVANO_WINE_PROGRAM)
  message(WARNING "wine not found: the Windows tests cannot run (run .ci/setup)")
endif()
# add_test and the test programs' own runs go through the same script
set(CMAKE_CROSSCOMPILING_EMULATOR ${BREVANO_WINE_RUN} ${BREVANO_WINE_ROOT})

# A path of this machine as the Windows programs see it: Wine's drive Z: is "/".
function(brevano_windows_path out path)
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
