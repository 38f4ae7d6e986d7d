# The browser build's page: palovire.js from the program (the wasm inside
# it), the page and its loader from src/platform/web/page/, and Data/ with
# each file as a script (Data/NAME.js), all in palovire-web/, and the same
# folder zipped. Any static web server serves the folder as it is, and it
# plays opened from disk: a file:// page may load scripts, not fetch files.
set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/palovire-web)
set_target_properties(palovire PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${WEB_PAGE_DIR})
target_link_options(palovire PRIVATE
  -sFULL_ES2=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=4194304
  -sSINGLE_FILE=1 -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=callMain,FS
  -sEXPORTED_FUNCTIONS=_main,_palovire_render_frame,_palovire_audio_render,_palovire_longest_work_slice_ms,_palovire_longest_work_step_ms)

# The content the page loads into the program's file system, named in
# data-files.js so that the page knows what to load.
# Only the kinds of file the demo reads: tests leave others in Data/ at times.
file(GLOB WEB_DATA_FILES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/Data
  ${PROJECT_SOURCE_DIR}/Data/*.png ${PROJECT_SOURCE_DIR}/Data/*.jpg
  ${PROJECT_SOURCE_DIR}/Data/*.mp3 ${PROJECT_SOURCE_DIR}/Data/*.ebr)
list(SORT WEB_DATA_FILES)
set(data_list "")
foreach(name ${WEB_DATA_FILES})
  file(SIZE ${PROJECT_SOURCE_DIR}/Data/${name} size)
  string(APPEND data_list "  [\"${name}\", ${size}],\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/data-files.js.in
  "// The files of Data/ that the page loads (each as Data/NAME.js): name, size in bytes.\nvar palovireDataFiles = [\n${data_list}];\n")
configure_file(${CMAKE_BINARY_DIR}/data-files.js.in ${WEB_PAGE_DIR}/data-files.js COPYONLY)

set(page_files index.html page.js page.css)
set(page_outputs)
foreach(name ${page_files})
  add_custom_command(OUTPUT ${WEB_PAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/src/platform/web/page/${name} ${WEB_PAGE_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/page/${name})
  list(APPEND page_outputs ${WEB_PAGE_DIR}/${name})
endforeach()
set(data_outputs)
foreach(name ${WEB_DATA_FILES})
  add_custom_command(OUTPUT ${WEB_PAGE_DIR}/Data/${name}.js
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/Data/${name} -DNAME=${name}
            -DOUTPUT=${WEB_PAGE_DIR}/Data/${name}.js -P ${PROJECT_SOURCE_DIR}/cmake/web-data-script.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/Data/${name} ${PROJECT_SOURCE_DIR}/cmake/web-data-script.cmake)
  list(APPEND data_outputs ${WEB_PAGE_DIR}/Data/${name}.js)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/palovire-web.zip
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/palovire-web.zip
  # What earlier builds of the page left: the wasm beside the script, Data/ as it lies.
  COMMAND ${CMAKE_COMMAND} -DPAGE=${WEB_PAGE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/web-page-clean.cmake
  # The same bytes on any machine (cmake/reproducible-zip.cmake).
  COMMAND ${CMAKE_COMMAND} -DZIP=${CMAKE_BINARY_DIR}/palovire-web.zip -DROOT=${CMAKE_BINARY_DIR}
          -DNAME=palovire-web -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DSCRATCH=${CMAKE_BINARY_DIR}/palovire-web-zip
          -P ${PROJECT_SOURCE_DIR}/cmake/reproducible-zip.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS palovire ${page_outputs} ${data_outputs} ${WEB_PAGE_DIR}/data-files.js
          ${PROJECT_SOURCE_DIR}/cmake/reproducible-zip.cmake
          ${PROJECT_SOURCE_DIR}/cmake/source-date-epoch.cmake)
add_custom_target(palovire_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/palovire-web.zip)
