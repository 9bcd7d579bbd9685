# The sound side of the layer.
#
# tarquel_media: the media player and the seam to the service beneath it,
# with no audio library of its own: the game links this.
# tarquel-sound.so: the real service, on SDL and libsndfile, a module that
# the game loads from its own folder once its window is up, so that the
# start of the game does not wait for those libraries and all theirs.
# tarquel_sound: the same service linked in whole, for its tests and benchmarks.
add_library(tarquel_media STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TMediaPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaService.cpp
)
target_include_directories(tarquel_media PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(tarquel_media PRIVATE TARQUEL_SOUND_MODULE="tarquel-sound.so")
target_link_libraries(tarquel_media PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(tarquel_core PUBLIC tarquel_media)

add_library(tarquel_sdl_sound OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/SdlMediaService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveHeader.cpp
)
set_target_properties(tarquel_sdl_sound PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(tarquel_sdl_sound PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarquel_sdl_sound PUBLIC PkgConfig::SNDFILE PkgConfig::SDL2)

add_library(tarquel_sound_module MODULE ${CMAKE_CURRENT_LIST_DIR}/SoundModule.cpp)
target_link_libraries(tarquel_sound_module PRIVATE tarquel_sdl_sound)
set_target_properties(tarquel_sound_module PROPERTIES
  OUTPUT_NAME tarquel-sound PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_library(tarquel_sound STATIC)
target_link_libraries(tarquel_sound PUBLIC tarquel_sdl_sound tarquel_media)
# Players that use the real service load it from the module, in tests too.
add_dependencies(tarquel_sound tarquel_sound_module)
