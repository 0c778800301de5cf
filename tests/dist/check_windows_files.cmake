# Checks the Windows distribution with the cross toolchain's objdump: each
# library exports exactly the names its callers look up, undecorated, and
# neither the program nor the libraries need a DLL that a bare Windows lacks
# (the mingw runtime, a separate zlib).
#
#   cmake -DOBJDUMP=<i686-w64-mingw32-objdump> -DDIST=<build-win/dist> -P check_windows_files.cmake

set(kk_zlib_exports
    compress crc32 deflate deflateEnd deflateInit2_ gzclose gzopen gzread gzwrite uncompress
    unzClose unzGetCurrentFileInfo unzGetGlobalComment unzGetGlobalInfo unzGoToFirstFile
    unzGoToNextFile unzOpen zipClose zipCloseFileInZip zipOpen zipOpenNewFileInZip zipWriteInFileInZip)
set(kk_qv_regex_exports regcomp regerror regexec regfree)
# (upper case: Windows ignores the case of a DLL's name, and linkers write it
# as their import library spells it; BCRYPT.DLL, which computes file digests,
# comes with every Windows since Vista; WS2_32.DLL and CRYPT32.DLL, the
# sockets and the certificates of the HTTP client, with every Windows)
set(system_dlls ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL GDI32.DLL SHELL32.DLL OLE32.DLL
    OLEAUT32.DLL COMCTL32.DLL COMDLG32.DLL UXTHEME.DLL VERSION.DLL BCRYPT.DLL WS2_32.DLL CRYPT32.DLL)

set(faults)
function(read_dump file out)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump cannot read ${file}")
  endif()
  set(${out} "${dump}" PARENT_SCOPE)
endfunction()

foreach(library kk_zlib kk_qv_regex)
  read_dump(${DIST}/${library}.dll dump)
  # the export name table: lines "[   n] name" after "[Ordinal/Name Pointer] Table"
  string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
  if(start EQUAL -1)
    list(APPEND faults "${library}.dll exports nothing")
    continue()
  endif()
  string(SUBSTRING "${dump}" ${start} -1 table)
  string(FIND "${table}" "\n\n" end)
  string(SUBSTRING "${table}" 0 ${end} table)
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
  set(names)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "\\[ *[0-9]+\\] " "" name "${row}")
    list(APPEND names ${name})
  endforeach()
  list(SORT names)
  set(expected ${${library}_exports})
  list(SORT expected)
  if(NOT names STREQUAL expected)
    list(APPEND faults "${library}.dll exports [${names}], not [${expected}]")
  endif()
endforeach()

foreach(file kbrv20.exe setup.exe remove.exe kk_zlib.dll kk_qv_regex.dll)
  read_dump(${DIST}/${file} dump)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOUPPER "${dll}" dll_name)
    list(FIND system_dlls ${dll_name} known)
    if(known EQUAL -1)
      list(APPEND faults "${file} needs ${dll}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Windows distribution:\n  ${text}")
endif()
message(STATUS "Library exports and imports as expected")
