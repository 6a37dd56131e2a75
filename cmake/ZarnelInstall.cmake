# Helpers for the install rules that sit beside each target: Debian's stripping, compressed
# manual pages and the documentation files every package carries.
include(GNUInstallDirs)

set(ZARNEL_INSTALL_GAMESDIR games)
set(ZARNEL_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/zarnel)
set(QUARN_INSTALL_STYLEDIR ${CMAKE_INSTALL_DATADIR}/quarn/gui_style)
set(QUARN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)
# The web page template that quarn_add_web_page copies.
set(QUARN_INSTALL_WEBDIR ${CMAKE_INSTALL_DATADIR}/quarn/web)
if(EMSCRIPTEN)
  # In a web page the style is packed as gui_style/ in the program's working directory (where
  # the font's own sheet name, gui_style/nova.png, finds its sheet), so the engine for the web
  # may be installed into any prefix, or moved.
  set(QUARN_GUI_STYLE_DIR gui_style)
else()
  # The installed GUI style, named by absolute path in the installed font and in
  # QUARN_GUI_STYLE_DIR.
  set(QUARN_GUI_STYLE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/quarn/gui_style)
endif()

# Stripping as Debian does it (dh_strip), when installing with --strip or packaging: programs
# lose symbols, comments and notes; static libraries their debug information, comments and notes.
# The web build's archives hold WebAssembly objects of an optimised build, without debug
# information, and are left as they are.
function(zarnel_strip_installed path component)
  if(EMSCRIPTEN)
    return()
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(stripped \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${path}\")
      if(stripped MATCHES \"[.]a$\")
        set(mode --strip-debug --enable-deterministic-archives)
      else()
        set(mode --strip-unneeded)
      endif()
      execute_process(COMMAND \"${CMAKE_STRIP}\" \${mode} --remove-section=.comment
        --remove-section=.note \"\${stripped}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()

# install(PROGRAMS) copies a built program under another name.
function(zarnel_install_program target destination name component)
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${destination} RENAME ${name}
    COMPONENT ${component})
  zarnel_strip_installed(${destination}/${name} ${component})
endfunction()

# The rest is for the desktop's documentation and packages.
if(NOT ZARNEL_INSTALL)
  return()
endif()

# Manual pages and Debian's documentation files, compressed as Debian wants them (gzip -9n:
# no name or time stamp, so the same input gives the same bytes). Sources are named relative to
# the calling folder.
set(ZARNEL_GZ_DIR ${PROJECT_BINARY_DIR}/gz)
file(MAKE_DIRECTORY ${ZARNEL_GZ_DIR})
add_custom_target(zarnel_compressed_docs ALL)
function(zarnel_gzip source output)
  get_filename_component(source ${source} ABSOLUTE)
  add_custom_command(OUTPUT ${ZARNEL_GZ_DIR}/${output}
    COMMAND gzip -9n -c ${source} > ${ZARNEL_GZ_DIR}/${output}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER ${output} id)
  add_custom_target(zarnel_gz_${id} DEPENDS ${ZARNEL_GZ_DIR}/${output})
  add_dependencies(zarnel_compressed_docs zarnel_gz_${id})
endfunction()
function(zarnel_install_man page section component)
  get_filename_component(name ${page} NAME)
  zarnel_gzip(${page} ${name}.gz)
  install(FILES ${ZARNEL_GZ_DIR}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
    COMPONENT ${component})
endfunction()
function(zarnel_install_man_link page target section component)
  file(MAKE_DIRECTORY ${ZARNEL_GZ_DIR}/links)
  file(CREATE_LINK ${target}.gz ${ZARNEL_GZ_DIR}/links/${page}.gz SYMBOLIC)
  install(FILES ${ZARNEL_GZ_DIR}/links/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
    COMPONENT ${component})
endfunction()
# A native package's changelog is changelog.gz; both packages come from one source, "zarnel".
zarnel_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog changelog.gz)
function(zarnel_install_doc package component)
  install(FILES ${ZARNEL_GZ_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()
