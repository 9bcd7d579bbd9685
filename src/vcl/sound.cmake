# The sound side of the layer: the media player and the service beneath it.
# A library of its own, so that its tests and benchmark need none of the windows.
add_library(tarquel_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TMediaPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlMediaService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveHeader.cpp
)
target_include_directories(tarquel_sound PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarquel_sound PUBLIC PkgConfig::SNDFILE PkgConfig::SDL2)
target_link_libraries(tarquel_core PUBLIC tarquel_sound)
