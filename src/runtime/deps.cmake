# Libraries the runtime wraps; nothing above the runtime includes their headers.
target_link_libraries(runtime PUBLIC nlohmann_json::nlohmann_json)
target_link_libraries(runtime PRIVATE
  SQLite::SQLite3 ZLIB::ZLIB OpenSSL::SSL OpenSSL::Crypto CURL::libcurl
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER
  PkgConfig::CAIRO PkgConfig::PUGIXML PkgConfig::HTTPLIB)
