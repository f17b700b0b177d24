# The tests read the page source back with pugixml, as a driver would.
target_link_libraries(test_testserver PRIVATE PkgConfig::PUGIXML)

# The outside driver: a Python program with only its standard library plays the game over HTTP, the
# program run as it ships (headless, --automation, a temporary data folder).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_dependencies(test_testserver nibbleton)
  set(_driver ${CMAKE_SOURCE_DIR}/tests/testserver/client/drive_game.py)
  add_test(NAME TestServerClient.PlaysTheFirstLevelToItsEndOverHttp
           COMMAND ${Python3_EXECUTABLE} ${_driver} play --program $<TARGET_FILE:nibbleton>)
  add_test(NAME TestServerClient.WithoutTheSwitchNothingListens
           COMMAND ${Python3_EXECUTABLE} ${_driver} no-switch --program $<TARGET_FILE:nibbleton>)
  set_tests_properties(TestServerClient.PlaysTheFirstLevelToItsEndOverHttp TestServerClient.WithoutTheSwitchNothingListens
                       PROPERTIES TIMEOUT 600)
else()
  message(STATUS "No Python 3: the outside driver's tests are left out")
endif()
