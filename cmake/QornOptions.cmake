# Compiler settings shared by every QORN target.

find_program(QORN_CCACHE ccache)
if(QORN_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QORN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${QORN_CCACHE})
endif()

# Every string of the program is Windows-1252 bytes; sources stay UTF-8.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP1252>)
add_compile_options(-Wall -Wextra -Wformat -Wformat-security)
if(QORN_WERROR)
  add_compile_options(-Werror)
endif()

if(QORN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# qorn_add_library(name) builds a static library from every source of the current folder.
function(qorn_add_library name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# qorn_add_test(name libs...) builds one GoogleTest binary from every test source of the current folder.
function(qorn_add_test name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} qorn_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QORN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
