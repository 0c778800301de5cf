# Packs everything in FOLDER into the zip file ZIP, the folder's entries at
# the top of the archive.
#   cmake -DFOLDER=<folder> -DZIP=<file.zip> -P zip_folder.cmake
file(GLOB items RELATIVE ${FOLDER} ${FOLDER}/*)
list(FILTER items EXCLUDE REGEX "-listing\\.html$")  # listings made by a trial run
list(SORT items)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${items}
                WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cannot write ${ZIP}")
endif()
