# The Prefs.ini reader and writer; it reaches the windows through an
# interface of its own and needs no Qt.
add_library(pondera_prefs STATIC ${CMAKE_CURRENT_SOURCE_DIR}/prefsfile.cpp)
target_link_libraries(pondera_prefs PUBLIC pondera_core)
