# Compiler settings shared by every QORN target.

find_program(QORN_CCACHE ccache)
if(QORN_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QORN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${QORN_CCACHE})
endif()

# LLVM's linker, where installed, links the large test binaries in a third of the time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QORN_HAVE_LLD)
if(QORN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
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

# The sources of a library are compiled in batches (CMake's unity build): one compiler run per
# batch of QORN_UNITY_BATCH sources, so the headers the sources share (wxWidgets' and the model's
# above all) are parsed once per batch instead of once per source. The sources of a batch share
# one translation unit: names at namespace scope (anonymous namespaces included) must differ
# between the sources of a folder. 0 compiles each source on its own (to check that each one
# includes what it uses).
set(QORN_UNITY_BATCH 6 CACHE STRING "Library sources compiled together (0: each on its own)")
function(qorn_batch_sources name size)
  if(size GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                             UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# qorn_add_library(name) builds a static library from every source of the current folder.
function(qorn_add_library name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    # A folder whose first sources are still to come.
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  qorn_batch_sources(${name} ${QORN_UNITY_BATCH})
  qorn_check_headers(${name})
  # At the end of the folder's file, once the library has its links and flags.
  # (A deferred call reads its arguments when it runs: the name goes in as text.)
endfunction()

# Each test binary runs as QORN_TEST_SHARDS processes (GoogleTest's own sharding), each running
# its share of the tests one after the other: starting a sanitized binary costs more than most
# tests, so one process per test would spend most of the run starting processes. A shard's name
# is <binary>/<index>; to run one test, run the binary with --gtest_filter.
set(QORN_TEST_SHARDS 4 CACHE STRING "Processes each test binary is split into under CTest")
function(qorn_register_test_shards name)
  set(_labels ${ARGN})
  math(EXPR _last "${QORN_TEST_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    add_test(NAME ${name}/${_i} COMMAND ${name})
    set_tests_properties(${name}/${_i} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${QORN_TEST_SHARDS};GTEST_SHARD_INDEX=${_i}")
    if(_labels)
      set_tests_properties(${name}/${_i} PROPERTIES LABELS "${_labels}")
    endif()
  endforeach()
endfunction()

# The test sources of a binary are compiled in batches (CMake's unity build): one compiler run
# per batch of QORN_TEST_UNITY_BATCH sources, so the precompiled header is loaded, and the headers
# the sources share are parsed, once per batch instead of once per source. The sources of one
# binary therefore share one translation unit per batch: names at namespace scope (anonymous
# namespaces included) must differ between the sources of a folder. QORN_TEST_UNITY_BATCH=0
# compiles each source on its own (to check that each one includes what it uses).
set(QORN_TEST_UNITY_BATCH 16 CACHE STRING "Test sources compiled together (0: each on its own)")
# Test binaries are linked as position-dependent executables: the sanitized binaries carry
# millions of relocations that a position-independent one makes the linker write and every test
# process apply at start (a third of the link and of the start-up of each shard).
check_linker_flag(CXX -no-pie QORN_HAVE_NO_PIE)
function(qorn_batch_test_sources name)
  if(QORN_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                             UNITY_BUILD_BATCH_SIZE ${QORN_TEST_UNITY_BATCH})
  endif()
  if(QORN_HAVE_NO_PIE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
endfunction()

# qorn_add_test(name libs...) builds one GoogleTest binary from every test source of the current
# folder. Its main (tests/support/main) gives the process an empty temporary home, then runs the
# tests; they open no window (the window tests of a folder live in its ui/ subfolder, built with
# qorn_add_gui_test).
function(qorn_add_test name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} qorn_test_main qorn_test_support GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # The test framework's headers are precompiled once, with the test helpers. A binary that links
  # a window library (whose rules classes it tests) is compiled with wxWidgets' flags, which the
  # test helpers' header does not match: it shares the window tests' header instead.
  set(_wx FALSE)
  foreach(_lib ${ARGN})
    if(TARGET ${_lib})
      get_target_property(_uses_wx ${_lib} QORN_USES_WX)
      if(_uses_wx)
        set(_wx TRUE)
      endif()
    endif()
  endforeach()
  if(_wx)
    qorn_use_wx(${name} GUI_TEST)
  else()
    target_precompile_headers(${name} REUSE_FROM qorn_test_support)
  endif()
  qorn_batch_test_sources(${name})
  qorn_register_test_shards(${name})
endfunction()

# qorn_use_wx(target) compiles and links a target against wxWidgets (only the window folders may).
function(qorn_use_wx target)
  target_include_directories(${target} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} PUBLIC ${wxWidgets_DEFINITIONS} $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
  target_compile_options(${target} PUBLIC ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${target} PUBLIC ${wxWidgets_LIBRARIES})
  set_target_properties(${target} PROPERTIES QORN_USES_WX TRUE)
  # One precompiled wx header for every window target (the window layer's), built once; the
  # window tests' binaries share one with the test framework's headers besides.
  if(target STREQUAL "qorn_ui")
    target_precompile_headers(${target} PRIVATE <wx/wx.h>)
  elseif(target STREQUAL "qorn_test_gui_main")
    target_precompile_headers(${target} PRIVATE <wx/wx.h> <gtest/gtest.h> <gmock/gmock.h>)
  elseif(ARGV1 STREQUAL "GUI_TEST")
    target_precompile_headers(${target} REUSE_FROM qorn_test_gui_main)
  else()
    target_precompile_headers(${target} REUSE_FROM qorn_ui)
  endif()
endfunction()

# qorn_add_gui_test(name libs...) builds one GoogleTest binary of window code: its main starts
# wxWidgets first, and its shards carry the label gui (they run under Xvfb). The GTK stack's own
# leaks are suppressed in that main.
function(qorn_add_gui_test name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} qorn_test_gui_main qorn_test_support GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  qorn_use_wx(${name} GUI_TEST)
  qorn_batch_test_sources(${name})
  qorn_register_test_shards(${name} gui)
endfunction()

# qorn_add_window_manager_test(name filter) runs the tests of the window-test binary name that the
# GoogleTest filter selects under a real window manager: tests/support/under_window_manager.sh
# starts an Xvfb and openbox of its own and runs them there, as the CTest entry
# <name>/window_manager (label gui). In the binary's ordinary shards those tests skip themselves
# (QORN_REQUIRE_WINDOW_MANAGER, tests/support/ui/window_manager.h).
function(qorn_add_window_manager_test name filter)
  add_test(NAME ${name}/window_manager
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/under_window_manager.sh
                   $<TARGET_FILE:${name}> --gtest_filter=${filter})
  set_tests_properties(${name}/window_manager PROPERTIES LABELS gui)
endfunction()

