# SPDX-License-Identifier: MIT
# Writes the desktop entry at install time, once the prefix is known: a menu
# starts the launcher by its absolute path, in the game's absolute folder.
# Expects APP_ID, WM_CLASS, TEMPLATE, WORK_DIR, LAUNCHER_DIR, GAME_DIR and DATA_DIR.

# One quoted argument of the Exec key. Inside the quotes a quote, backquote,
# dollar or backslash takes a backslash; the file's own string escaping then
# doubles every backslash. A per cent sign stands for itself when doubled.
function(desktop_exec_argument path out)
  string(REPLACE "\\" "\\\\\\\\" arg "${path}")
  string(REPLACE "\"" "\\\\\"" arg "${arg}")
  string(REPLACE "`" "\\\\`" arg "${arg}")
  string(REPLACE "\$" "\\\\\$" arg "${arg}")
  string(REPLACE "%" "%%" arg "${arg}")
  set(${out} "\"${arg}\"" PARENT_SCOPE)
endfunction()

function(desktop_string value out)
  string(REPLACE "\\" "\\\\" escaped "${value}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

set(launcher "${CMAKE_INSTALL_PREFIX}/${LAUNCHER_DIR}/tarquel")
set(game_dir "${CMAKE_INSTALL_PREFIX}/${GAME_DIR}")
if(launcher MATCHES "[\n\r\t]")
  message(FATAL_ERROR "A desktop entry cannot name a folder with line breaks or tabs: ${CMAKE_INSTALL_PREFIX}")
endif()
desktop_exec_argument("${launcher}" DESKTOP_EXEC)
desktop_string("${game_dir}" DESKTOP_PATH)

# Installs to different prefixes may run at once, each with its own entry.
string(MD5 key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(entry "${WORK_DIR}/${APP_ID}.desktop.${key}")
configure_file("${TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DATA_DIR}/applications" TYPE FILE
  RENAME "${APP_ID}.desktop" FILES "${entry}")
file(REMOVE "${entry}")
