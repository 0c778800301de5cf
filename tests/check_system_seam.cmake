# Fails when code outside a platform/ folder includes an operating-system
# header or asks which system it is built for: whatever differs between
# systems belongs behind the headers of platform/, with one implementation
# per system in platform/posix/ and platform/win32/ (the test helpers keep
# theirs in tests/support/platform/ likewise, and tests of what one system
# alone has sit in tests/<subsystem>/posix/ and tests/<subsystem>/win32/).
#
#   cmake -DSOURCE_DIR=<top of the tree> -P check_system_seam.cmake

set(folders app core markup files template listing ui setup tests bench fuzz)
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

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "System-specific code outside platform/:\n  ${text}")
endif()
message(STATUS "No system headers or system tests outside platform/")
