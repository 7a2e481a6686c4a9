# check_headers: one tiny translation unit per header that includes only that header, so a header
# that leans on what its includer happened to include before it fails to build. Not part of `all`;
# CI builds it (cmake --build <dir> --target check_headers).
file(GLOB_RECURSE CHECKED_HEADERS CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/Platform/*.h ${CMAKE_SOURCE_DIR}/Scripts/*.h
     ${CMAKE_SOURCE_DIR}/DecalProjector/*.h ${CMAKE_SOURCE_DIR}/tests/Support/*.h)
set(HEADER_CHECK_SOURCES "")
foreach(h ${CHECKED_HEADERS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
  string(REGEX REPLACE "[/.]" "_" stem "${rel}")
  set(src ${CMAKE_BINARY_DIR}/header_check/${stem}.cpp)
  set(content "#include \"${rel}\"\n")
  if(EXISTS ${src})
    file(READ ${src} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${src} "${content}")
  endif()
  list(APPEND HEADER_CHECK_SOURCES ${src})
endforeach()
add_library(check_headers OBJECT EXCLUDE_FROM_ALL ${HEADER_CHECK_SOURCES})
target_link_libraries(check_headers PRIVATE gamelib)
target_include_directories(check_headers PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(GAME_BUILD_TESTS)
  find_package(GTest REQUIRED)
  target_link_libraries(check_headers PRIVATE GTest::gtest GTest::gmock)
endif()
