# SPDX-License-Identifier: MIT
# Run by cpack on the staged package, after its strip: drops the compiler's
# notes in .comment from every program and module, as Debian's own strip step
# does. They tell only which compiler built the file.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46") # an ELF file
    execute_process(COMMAND "${CPACK_TARQUEL_OBJCOPY}" --remove-section=.comment "${file}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
