set(NIB_WARNINGS -Wall -Wextra)

# Adds one static library per existing folder under src/ (sources globbed, so new files need no edit here).
# Each layer links the layers before it; extra per-layer dependencies live in src/<layer>/deps.cmake.
# A layer's testing/ subfolder (test-only fakes) is not part of it: it becomes <layer>_testing, which only
# test programs link.
macro(nib_add_layers)
  set(NIB_LINKED_LAYERS "")
  foreach(layer ${ARGN})
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/src/${layer}/*.cc)
    list(FILTER _srcs EXCLUDE REGEX "/src/${layer}/testing/")
    if(_srcs)
      add_library(${layer} STATIC ${_srcs})
      target_include_directories(${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
      target_compile_options(${layer} PRIVATE ${NIB_WARNINGS})
      target_link_libraries(${layer} PUBLIC ${NIB_LINKED_LAYERS} Threads::Threads)
      if(EXISTS ${CMAKE_SOURCE_DIR}/src/${layer}/deps.cmake)
        include(${CMAKE_SOURCE_DIR}/src/${layer}/deps.cmake)
      endif()
      list(PREPEND NIB_LINKED_LAYERS ${layer})
      file(GLOB_RECURSE _testing_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/testing/*.cpp)
      if(_testing_srcs)
        add_library(${layer}_testing STATIC ${_testing_srcs})
        target_compile_options(${layer}_testing PRIVATE ${NIB_WARNINGS})
        target_link_libraries(${layer}_testing PUBLIC ${layer})
      endif()
    endif()
  endforeach()
endmacro()

# The test fakes (<layer>_testing) of the layers up to and including `upto` (every layer when empty), for
# test programs only: a layer's tests never link the fakes, and so the code, of a layer above it.
function(nib_testing_libraries out upto)
  set(_libs "")
  foreach(layer ${NIB_LAYERS})
    if(TARGET ${layer}_testing)
      list(APPEND _libs ${layer}_testing)
    endif()
    if(layer STREQUAL "${upto}")
      break()
    endif()
  endforeach()
  set(${out} ${_libs} PARENT_SCOPE)
endfunction()

# One test program: the sources, what it links, what must be built before it runs.
function(nib_test_program name sources libraries dependencies)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${NIB_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${libraries} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    NIB_RESOURCE_DIR="${NIB_RESOURCE_DIR}" NIB_BIN_DIR="${NIB_BIN_DIR}" NIB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(dependencies)
    add_dependencies(${name} ${dependencies})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# One test program per folder under tests/ that mirrors a layer: test_<layer>. It links its layer (and so
# the layers below it) and the layer's test fakes, never the program: a broken upper layer does not stop
# a lower layer's tests from building. The runtime's and the framework's tests need only the resources
# that no layer builds (verbatim assets, atlases, sounds).
function(nib_add_tests)
  foreach(layer ${ARGN})
    file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${layer}/*.cpp)
    if(_tests AND TARGET ${layer})
      nib_testing_libraries(_fakes ${layer})
      set(_libs ${layer} ${_fakes})
      if(layer STREQUAL "runtime" OR layer STREQUAL "framework")
        set(_deps base_resources)
      else()
        set(_deps resources)
      endif()
      if(layer STREQUAL "app")
        list(APPEND _deps nibbleton)  # the program's own tests run it
      endif()
      nib_test_program(test_${layer} "${_tests}" "${_libs}" "${_deps}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${layer}/deps.cmake)
        include(${CMAKE_SOURCE_DIR}/tests/${layer}/deps.cmake)
      endif()
    endif()
  endforeach()
endfunction()

# Tests of the whole program (tests/app: src/main.cpp and the layers together, run as the program) and of
# the build-time tools (tests/tools). The first waits for the program; the second for the tools only.
function(nib_add_program_tests)
  file(GLOB_RECURSE _app_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/app/*.cpp)
  if(_app_tests AND NOT TARGET test_app)
    nib_testing_libraries(_fakes "")
    set(_libs ${NIB_LINKED_LAYERS} ${_fakes})
    nib_test_program(test_app "${_app_tests}" "${_libs}" "resources;nibbleton")
  endif()
  file(GLOB_RECURSE _tool_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tools/*.cpp)
  if(_tool_tests)
    nib_test_program(test_tools "${_tool_tests}" "runtime;nib_layercheck" "base_resources;artgen;soundgen;layercheck")
  endif()
endfunction()

# One Google Benchmark program for every file in bench/.
function(nib_add_benchmarks)
  file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  if(_benches)
    add_executable(nibbleton_bench ${_benches})
    target_compile_options(nibbleton_bench PRIVATE ${NIB_WARNINGS})
    target_link_libraries(nibbleton_bench PRIVATE ${NIB_LINKED_LAYERS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(nibbleton_bench PRIVATE NIB_RESOURCE_DIR="${NIB_RESOURCE_DIR}")
    add_dependencies(nibbleton_bench resources)
  endif()
endfunction()
