# The program: start-up, the message loop over the four windows, shutdown.
if(PONDERA_BUILD_UI)
  add_executable(pondera ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
  target_link_libraries(pondera PRIVATE pondera_ui pondera_prefs)
endif()
