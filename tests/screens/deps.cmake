# The window test resizes a real (dummy-driver) SDL window, so it sees SDL's headers.
target_link_libraries(test_screens PRIVATE PkgConfig::SDL2)

# A small program that links only the screens library (and what it needs below it): it checks that the
# layer's registration function, not a static initialiser, makes the widgets and the automatic scrollbar
# known (tests/screens/RegistrationTest.cpp runs it).
add_executable(screens_registration_probe ${CMAKE_SOURCE_DIR}/tests/screens/RegistrationTest.cpp)
target_compile_options(screens_registration_probe PRIVATE ${NIB_WARNINGS})
target_compile_definitions(screens_registration_probe PRIVATE NIB_SCREENS_PROBE NIB_RESOURCE_DIR="${NIB_RESOURCE_DIR}")
target_link_libraries(screens_registration_probe PRIVATE screens)
add_dependencies(test_screens screens_registration_probe)
