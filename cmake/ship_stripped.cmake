# The Windows programs and libraries ship without their debugging
# information, which RelWithDebInfo puts in them and which is most of their
# size. It stays in the build folder, build-win/debug/NAME.debug, and the
# shipped file names it (a debug link), so that a debugger finds it there.
function(brevano_ship_stripped target)
  set(debug_file ${CMAKE_BINARY_DIR}/debug/$<TARGET_FILE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debug
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_STRIP} --strip-debug --strip-unneeded $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    COMMENT "Stripping ${target}, its debugging information kept apart")
endfunction()
