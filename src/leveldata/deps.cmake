# The level resources' wire code is generated from Data.proto at build time.
set(NIB_LEVELDATA_GEN_DIR ${CMAKE_BINARY_DIR}/generated/leveldata)
set(NIB_LEVELDATA_PROTO ${CMAKE_SOURCE_DIR}/src/leveldata/Data.proto)
add_custom_command(
  OUTPUT ${NIB_LEVELDATA_GEN_DIR}/Data.pb.cc ${NIB_LEVELDATA_GEN_DIR}/Data.pb.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NIB_LEVELDATA_GEN_DIR}
  COMMAND protobuf::protoc --cpp_out=${NIB_LEVELDATA_GEN_DIR} -I${CMAKE_SOURCE_DIR}/src/leveldata ${NIB_LEVELDATA_PROTO}
  DEPENDS ${NIB_LEVELDATA_PROTO} protobuf::protoc
  COMMENT "Generating the level-data wire code"
  VERBATIM)
target_sources(leveldata PRIVATE ${NIB_LEVELDATA_GEN_DIR}/Data.pb.cc)
# Generated code is not ours to keep warning-free.
set_source_files_properties(${NIB_LEVELDATA_GEN_DIR}/Data.pb.cc PROPERTIES COMPILE_OPTIONS "-w")
target_link_libraries(leveldata PUBLIC protobuf::libprotobuf)
