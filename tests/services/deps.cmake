# The services' tests drive screens through the screen framework's test fixture.
target_sources(test_services PRIVATE ${CMAKE_SOURCE_DIR}/tests/screens/ScreensFixture.cpp)
