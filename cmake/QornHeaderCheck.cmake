# Every library header compiles on its own: for each header of a library's folder the build
# compiles a translation unit that includes only that header, so a header that does not include
# what it uses fails the build rather than hiding behind the headers before it in a unity batch
# or behind the precompiled wx header. The units are an object library beside the library
# (<library>_headers), compiled with its usage requirements (include folders, definitions,
# wxWidgets' flags) but without precompiled header, sanitizers or debug information: the compile
# is the check. Being part of the build, they are compiled in parallel with the rest, cached by
# ccache, and compiled again only when a header they reach changes.
option(QORN_CHECK_HEADERS "Compile each library header on its own as part of the build" ON)

# qorn_check_headers(library): the headers of the current folder, each on its own, with the
# library's flags.
function(qorn_check_headers library)
  if(NOT QORN_CHECK_HEADERS)
    return()
  endif()
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _headers)
    return()
  endif()
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(_units)
  foreach(_header ${_headers})
    get_filename_component(_name ${_header} NAME_WE)
    set(_unit ${CMAKE_CURRENT_BINARY_DIR}/header_check/${_name}.cpp)
    # Written only when it changes, so that an unchanged unit is not compiled again.
    file(CONFIGURE OUTPUT ${_unit} CONTENT "#include \"${_folder}/${_name}.h\"\n" @ONLY)
    list(APPEND _units ${_unit})
  endforeach()
  set(_check ${library}_headers)
  add_library(${_check} OBJECT ${_units})
  target_link_libraries(${_check} PRIVATE ${library})
  set_target_properties(${_check} PROPERTIES UNITY_BUILD OFF)
  get_target_property(_options ${_check} COMPILE_OPTIONS)
  if(_options)
    list(FILTER _options EXCLUDE REGEX "sanitize|omit-frame-pointer")
    set_target_properties(${_check} PROPERTIES COMPILE_OPTIONS "${_options}")
  endif()
  target_compile_options(${_check} PRIVATE -g0)
endfunction()
