# CLI11 and nlohmann/json, both header-only. A cross build takes them from the build machine's
# Debian packages, copied into the build tree so that no other header of the build machine
# (its C library's, say) is ever on the include path; any other build finds their packages.
if(QELTA_HOST_HEADER_LIBRARIES)
  set(host_headers ${PROJECT_BINARY_DIR}/host_headers)
  foreach(library CLI nlohmann)
    if(NOT EXISTS /usr/include/${library})
      message(FATAL_ERROR "/usr/include/${library} is missing: install libcli11-dev and nlohmann-json3-dev")
    endif()
    file(COPY /usr/include/${library} DESTINATION ${host_headers})
  endforeach()
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                                ${host_headers})
else()
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
endif()
