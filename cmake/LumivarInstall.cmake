# Staged assets, install rules and the Debian package.
#
# The build tree holds the assets in their installed layout under share/lumivar/assets (art
# and sounds are written there by engine/render and tools/sounds; the text assets are copied
# here), so a built game finds them as an installed one does. `cmake --install` puts the
# binary, that tree, the desktop entry, icons, AppStream metadata and the man page under the
# prefix; `cpack` (scripts/package.sh) makes the Debian package from the same rules.
include(GNUInstallDirs)

set(LUMIVAR_APP_ID ${LUMIVAR_APPLICATION_ID})

# Every asset as it is (levels, texts, the default configuration, …) but the art and sound
# sources, which the build turns into what ships; copied when they change.
file(GLOB_RECURSE LUMIVAR_TEXT_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
list(FILTER LUMIVAR_TEXT_ASSETS EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/assets/(art|sounds)/")
list(APPEND LUMIVAR_TEXT_ASSETS ${PROJECT_SOURCE_DIR}/assets/sounds/sound_table.json)
set(LUMIVAR_STAGED_TEXT_ASSETS)
foreach(source IN LISTS LUMIVAR_TEXT_ASSETS)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/assets ${source})
  set(staged ${LUMIVAR_STAGED_ASSETS_DIR}/${relative})
  add_custom_command(OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND LUMIVAR_STAGED_TEXT_ASSETS ${staged})
endforeach()
add_custom_target(lumivar_staged_assets ALL DEPENDS ${LUMIVAR_STAGED_TEXT_ASSETS})
foreach(target IN ITEMS lumivar_art lumivar_sound_clips)
  if(TARGET ${target})
    add_dependencies(lumivar_staged_assets ${target})
  endif()
endforeach()
if(TARGET lumivar)
  add_dependencies(lumivar lumivar_staged_assets)
endif()

# Launcher icons in the hicolor theme, rasterised from the window icon's source.
set(LUMIVAR_ICON_SOURCE ${PROJECT_SOURCE_DIR}/assets/art/app_icon.svg)
set(LUMIVAR_ICON_DIR ${PROJECT_BINARY_DIR}/packaging/icons)
set(LUMIVAR_ICONS)
foreach(size IN ITEMS 48 64 128 256 512)
  set(icon ${LUMIVAR_ICON_DIR}/${size}x${size}/${LUMIVAR_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMIVAR_ICON_DIR}/${size}x${size}
    COMMAND ${LUMIVAR_RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${icon} ${LUMIVAR_ICON_SOURCE}
    DEPENDS ${LUMIVAR_ICON_SOURCE}
    VERBATIM)
  list(APPEND LUMIVAR_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LUMIVAR_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${LUMIVAR_APP_ID}.svg)

# Desktop entry and AppStream metadata, with the version and identifier filled in.
configure_file(${PROJECT_SOURCE_DIR}/packaging/lumivar.desktop.in
  ${PROJECT_BINARY_DIR}/packaging/${LUMIVAR_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lumivar.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${LUMIVAR_APP_ID}.metainfo.xml @ONLY)

# The man page, written from the game's own --help so that it never drifts from the options.
# Installed gzipped, as Debian policy asks.
set(LUMIVAR_MAN_PAGE ${PROJECT_BINARY_DIR}/packaging/lumivar.6)
find_program(LUMIVAR_GZIP gzip REQUIRED)
if(TARGET lumivar)
  add_custom_command(OUTPUT ${LUMIVAR_MAN_PAGE} ${LUMIVAR_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:lumivar> -DOUTPUT=${LUMIVAR_MAN_PAGE}
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/lumivar.6.in -DVERSION=${PROJECT_VERSION}
            -DAPP_ID=${LUMIVAR_APP_ID} -DGZIP=${LUMIVAR_GZIP} -P ${PROJECT_SOURCE_DIR}/packaging/man_page.cmake
    DEPENDS lumivar ${PROJECT_SOURCE_DIR}/packaging/lumivar.6.in ${PROJECT_SOURCE_DIR}/packaging/man_page.cmake
    COMMENT "Writing the man page from lumivar --help"
    VERBATIM)
  add_custom_target(lumivar_packaging_files ALL DEPENDS ${LUMIVAR_MAN_PAGE}.gz ${LUMIVAR_ICONS})

  install(TARGETS lumivar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${LUMIVAR_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
# The build tree's WAV copies of the clips live elsewhere; only what the game reads ships.
install(DIRECTORY ${LUMIVAR_STAGED_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumivar/assets
  PATTERN "*.stamp" EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${LUMIVAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${LUMIVAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrin")
set(CPACK_PACKAGE_CONTACT "Lumivar developers <support@lumivar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Puzzle game: sort the coloured liquid between flasks")
set(CPACK_PACKAGE_DESCRIPTION "Lumivar is a casual puzzle game. Tap a flask to lift it and another to pour its top
colour into it; a level is won when every flask holds one colour. Hundreds of levels, an endless
phase, a daily Kitty quest and achievements.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from the binary's own links; the fonts (body and display faces)
# are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound mixer is opened once the first frame is on screen, not linked, so the binary's links
# no longer name it: the package does.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa, libsdl2-mixer-2.0-0")
# The desktop notification library is opened when a reminder is first shown, not linked: without
# it the game writes reminders to its log.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify4")
set(CPACK_STRIP_FILES ON)
include(CPack)
