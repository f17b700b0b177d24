# The window-event tests push raw SDL events, so they see SDL's headers.
target_link_libraries(test_runtime PRIVATE PkgConfig::SDL2)
