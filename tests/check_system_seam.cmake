# Fails when code outside the system folders includes an operating-system
# header or asks which system it is built for: whatever differs between
# systems belongs behind the headers of platform/ and shell/, with one
# implementation per system in their posix/ and win32/ (the window toolkits
# sit in ui/forms/platform/<system>/, the test helpers in
# tests/support/platform/<system>/, and tests of what one system alone has in
# tests/<folder>/posix/ and tests/<folder>/win32/).
#
# Fails as well when a folder includes a header of a folder above it: each
# layer is a folder, and a folder may include only itself and the folders in
# its row of the table below (the layers it links to). A test folder
# tests/<folder>/ may include what <folder> may, and the tests of those
# folders.
#
#   cmake -DSOURCE_DIR=<top of the tree> -P check_system_seam.cmake

cmake_minimum_required(VERSION 3.20)

set(folders app core markup files settings shell template listing ui setup tests bench fuzz)
set(system_headers
    "unistd|dirent|fcntl|dlfcn|regex|pwd|grp|spawn|poll|termios|utime|langinfo|libgen|glob|fnmatch"
    "|wordexp|pthread|semaphore|sched|strings|iconv|nl_types|netdb|syslog|ftw|utmp|paths|err"
    "|windows|winbase|windef|winnt|winuser|winreg|winsock2?|shlobj|shellapi|shlwapi|objbase|ole2"
    "|commctrl|commdlg|tchar|io|direct|process|conio|malloc")
string(JOIN "" system_headers ${system_headers})
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]((${system_headers})\\.h|(sys|gnu|linux|asm|bits|mach|mach-o|arpa|netinet|net)/[^>\"]*)[>\"]")
set(system_test_pattern "(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MINGW32__|__MINGW64__|_MSC_VER|__CYGWIN__|__FreeBSD__)")

set(faults)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    if(name MATCHES "(^|/)(platform|posix|win32)/")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "${include_pattern}")
    foreach(line IN LISTS lines)
      list(APPEND faults "${name}: ${line}")
    endforeach()
    file(STRINGS ${source} lines REGEX "${system_test_pattern}")
    foreach(line IN LISTS lines)
      list(APPEND faults "${name}: ${line}")
    endforeach()
  endforeach()
endforeach()

# folder -> the folders it may include besides itself
set(may_include_platform "")
set(may_include_core platform)
set(may_include_markup core platform)
set(may_include_files markup core platform)
set(may_include_settings files markup core platform)
set(may_include_shell settings files markup core platform)
set(may_include_template markup core platform)
set(may_include_listing template shell settings files markup core platform)
set(may_include_ui listing template shell settings files markup core platform)
set(may_include_setup ui listing template shell settings files markup core platform)
set(may_include_app setup ui listing template shell settings files markup core platform)
set(may_include_bench app setup ui listing template shell settings files markup core platform)
set(may_include_fuzz app setup ui listing template shell settings files markup core platform)
# the tests of the whole program, the readers against another reader, and
# the helpers every test program shares
set(may_include_tests/app ${may_include_app} app)
set(may_include_tests/dist ${may_include_app} app)
set(may_include_tests/archive_corpus ${may_include_files} files)
set(may_include_tests/support ${may_include_files} files)
set(layer_folders platform core markup files settings shell template listing ui setup app)

set(wrong_way)
set(sources)
foreach(folder IN LISTS layer_folders ITEMS tests bench fuzz)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp)
  list(APPEND sources ${found})
endforeach()
foreach(name IN LISTS sources)
  # the folder whose row applies: tests/<folder>/ takes <folder>'s row
  if(name MATCHES "^tests/(app|dist|archive_corpus|support)/")
    set(folder tests/${CMAKE_MATCH_1})
    set(own ${folder})
  elseif(name MATCHES "^tests/([^/]+)/")
    set(folder ${CMAKE_MATCH_1})
    set(own ${folder})
  elseif(name MATCHES "^([^/]+)/")
    set(folder ${CMAKE_MATCH_1})
    set(own ${folder})
  else()
    continue()
  endif()
  if(NOT DEFINED may_include_${folder})
    continue()
  endif()
  set(allowed ${own} ${may_include_${folder}})
  file(STRINGS ${SOURCE_DIR}/${name} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"((tests/)?([^/\"]+))/")
      continue()
    endif()
    set(included ${CMAKE_MATCH_3})
    if(CMAKE_MATCH_2)
      # a test helper: the tests of an allowed folder, or the shared helpers
      if(included STREQUAL "support" OR included IN_LIST allowed)
        continue()
      endif()
    elseif(NOT included IN_LIST layer_folders OR included IN_LIST allowed)
      continue()
    endif()
    string(REPLACE ";" ", " allowed_text "${allowed}")
    list(APPEND wrong_way "${name}: ${line}\n    (${folder}/ may include ${allowed_text})")
  endforeach()
endforeach()

set(report)
if(faults)
  list(JOIN faults "\n  " text)
  string(APPEND report "System-specific code outside platform/ and shell/:\n  ${text}\n")
endif()
if(wrong_way)
  list(JOIN wrong_way "\n  " text)
  string(APPEND report "Includes of a higher layer's folder:\n  ${text}\n")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "No system headers or system tests outside platform/ and shell/, no includes of a higher layer")
