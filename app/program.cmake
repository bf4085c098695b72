# The program: start-up and the message loop over the four windows.
if(PONDERA_BUILD_UI)
  add_executable(pondera ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
  target_link_libraries(pondera PRIVATE pondera_ui)
endif()
