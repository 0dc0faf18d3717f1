# nlohmann/json, header-only. A cross build takes it from the build machine's Debian package,
# copied into the build tree so that no other header of the build machine (its C library's,
# say) is ever on the include path; any other build finds its package.
if(QELTA_HOST_HEADER_LIBRARIES)
  set(host_headers ${PROJECT_BINARY_DIR}/host_headers)
  if(NOT EXISTS /usr/include/nlohmann)
    message(FATAL_ERROR "/usr/include/nlohmann is missing: install nlohmann-json3-dev")
  endif()
  file(COPY /usr/include/nlohmann DESTINATION ${host_headers})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                                ${host_headers})
else()
  find_package(nlohmann_json 3 REQUIRED)
endif()
