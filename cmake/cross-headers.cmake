# SPDX-License-Identifier: GPL-3.0-or-later
# Libraries made of headers alone, taken from the build machine for a cross
# build: nlohmann/json (Debian's nlohmann-json3-dev) reads the same on every
# target. Its include folder is /usr/include, which also holds the build
# machine's C library headers, so the target sees only the library's own
# folder, through a link in the build tree.
find_package(nlohmann_json 3.10 CONFIG NO_CMAKE_FIND_ROOT_PATH)
if(NOT nlohmann_json_FOUND)
  message(FATAL_ERROR "nlohmann/json was not found: install the Debian package nlohmann-json3-dev")
endif()
get_target_property(pondera_json_includes nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
list(GET pondera_json_includes 0 pondera_json_include)
set(pondera_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${pondera_host_headers})
file(CREATE_LINK ${pondera_json_include}/nlohmann ${pondera_host_headers}/nlohmann SYMBOLIC)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${pondera_host_headers})
