# The window test resizes a real (dummy-driver) SDL window, so it sees SDL's headers.
target_link_libraries(test_screens PRIVATE PkgConfig::SDL2)
