# The tests read the page source back with pugixml, as a driver would.
target_link_libraries(test_testserver PRIVATE PkgConfig::PUGIXML)
