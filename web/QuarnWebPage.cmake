# quarn_add_web_page: turns a program on the quarn engine, built with Emscripten, into a web page.
#
#   find_package(quarn CONFIG REQUIRED)          # the engine installed for the web
#   add_executable(breakout breakout.cpp)
#   target_link_libraries(breakout PRIVATE quarn::main quarn::zel)
#   quarn_add_web_page(breakout ASSETS assets TITLE "Breakout")
#
# The build folder then holds index.html, breakout.js, breakout.wasm and breakout.data: serve the
# folder over HTTP and open index.html. The page shows a fatal error in words, tells a browser
# without WebGL that it cannot draw the program (and loads nothing more), shows a hint until the
# first key press or click (browsers start sound only after one), says when the program has
# ended, and sends the program's log to the browser console.
#
#   quarn_add_web_page(target [ASSETS path...] [ASSETS_ROOT dir] [TITLE text] [HINT text]
#                      [ARGS arg...] [LOG name] [PAGE name.html] [TEMPLATE file]
#                      [OUTPUT_DIRECTORY dir] [NO_GUI_STYLE])
#
#   ASSETS       files and folders packed into NAME.data; the program finds each in its working
#                directory (/ in the page) under its path relative to ASSETS_ROOT, so
#                `ASSETS assets` opens as "assets/...". A path outside ASSETS_ROOT goes in under
#                its own name, and `path@place` puts it at `place`. Relative paths are taken
#                from ASSETS_ROOT.
#   ASSETS_ROOT  default: the folder of the calling CMakeLists.txt
#   TITLE        the page's title and the program's name in its messages (default: the target)
#   HINT         shown until the first key press or click
#                (default: "press any key to start the music"; "" shows none)
#   ARGS         the program's command line in the page (argv[1] on)
#   LOG          the log file the program opens in its working directory, which the page sends
#                to the console (default: the target's name with ".log")
#   PAGE         the page's file name (default: index.html)
#   TEMPLATE     a page template of your own, with the @QUARN_PAGE_...@ names below
#                (default: the engine's template)
#   OUTPUT_DIRECTORY  where the page and NAME.js, .wasm and .data go (default: the calling
#                folder's build folder)
#   NO_GUI_STYLE leave out the engine's default GUI style, packed otherwise as "gui_style/",
#                where QUARN_GUI_STYLE_DIR points in a web build
#
# A template is copied with configure_file(@ONLY): @QUARN_PAGE_TITLE@ and @QUARN_PAGE_HINT@
# (HTML text), @QUARN_PAGE_SCRIPT@ (NAME.js), @QUARN_PAGE_LOG@ (the log's name) and
# @QUARN_PAGE_ARGS@ (the arguments as a JavaScript array), and any variable of the caller.
#
# The engine's targets bring the link options every program on it needs (SDL, OpenAL, OpenGL 1.x
# emulated over WebGL, Asyncify); this function adds those of a page. Whoever includes this file
# sets QUARN_WEB_PAGE_TEMPLATE (the default template) and QUARN_WEB_GUI_STYLE (the style's folder)
# first: the installed package from its own install, the source tree from its own files.
include_guard(GLOBAL)

# The paths are kept with the function, so a call from any folder of the project finds them.
set_property(GLOBAL PROPERTY QUARN_WEB_PAGE_TEMPLATE "${QUARN_WEB_PAGE_TEMPLATE}")
set_property(GLOBAL PROPERTY QUARN_WEB_GUI_STYLE "${QUARN_WEB_GUI_STYLE}")

# Text for HTML: the characters HTML reserves.
function(_quarn_web_html text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A JavaScript string literal that may stand inside a <script> element.
function(_quarn_web_js_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "<" "\\u003c" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(quarn_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 P "NO_GUI_STYLE"
    "ASSETS_ROOT;TITLE;HINT;LOG;PAGE;TEMPLATE;OUTPUT_DIRECTORY" "ASSETS;ARGS")
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quarn_add_web_page(${target}): unknown arguments ${P_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "quarn_add_web_page(${target}): a web page needs a build with Emscripten "
      "(emcmake cmake ...) against the engine installed for the web")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "quarn_add_web_page(${target}): no such target")
  endif()
  get_property(default_template GLOBAL PROPERTY QUARN_WEB_PAGE_TEMPLATE)
  get_property(style GLOBAL PROPERTY QUARN_WEB_GUI_STYLE)
  # HINT "" asks for no hint, but before CMake 3.31 an empty value leaves P_HINT as undefined as
  # no HINT at all: the arguments themselves tell the two apart.
  if(NOT DEFINED P_HINT)
    set(P_HINT "press any key to start the music")
    math(EXPR last "${ARGC} - 2")
    if(last GREATER_EQUAL 1)
      foreach(i RANGE 1 ${last})
        math(EXPR next "${i} + 1")
        if("${ARGV${i}}" STREQUAL "HINT" AND "${ARGV${next}}" STREQUAL "")
          set(P_HINT "")
        endif()
      endforeach()
    endif()
  endif()
  foreach(setting ASSETS_ROOT TITLE LOG PAGE TEMPLATE OUTPUT_DIRECTORY)
    if(NOT DEFINED P_${setting})
      set(P_${setting} "")
    endif()
  endforeach()
  if(P_ASSETS_ROOT STREQUAL "")
    set(P_ASSETS_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  get_filename_component(P_ASSETS_ROOT "${P_ASSETS_ROOT}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(P_TITLE STREQUAL "")
    set(P_TITLE ${target})
  endif()
  if(P_LOG STREQUAL "")
    set(P_LOG ${target}.log)
  endif()
  # The page links the name into its file system from a script: a plain file name only.
  if(NOT P_LOG MATCHES "^[A-Za-z0-9_.+-]+$")
    message(FATAL_ERROR "quarn_add_web_page(${target}): LOG is a file name in the working "
      "directory, of letters, digits and _.+- only: ${P_LOG}")
  endif()
  if(P_PAGE STREQUAL "")
    set(P_PAGE index.html)
  endif()
  if(P_TEMPLATE STREQUAL "")
    set(P_TEMPLATE ${default_template})
  endif()
  get_filename_component(P_TEMPLATE "${P_TEMPLATE}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(P_OUTPUT_DIRECTORY STREQUAL "")
    set(P_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_filename_component(P_OUTPUT_DIRECTORY "${P_OUTPUT_DIRECTORY}" ABSOLUTE
    BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})

  # What goes into NAME.data, each as source@place: the page's file system starts in /, the
  # program's working directory.
  set(packed "")
  set(places "")
  set(inputs "")
  set(assets ${P_ASSETS})
  if(NOT P_NO_GUI_STYLE)
    list(APPEND assets "${style}@gui_style")
  endif()
  foreach(asset IN LISTS assets)
    if(asset MATCHES "^(.*)@([^@]+)$")
      set(source "${CMAKE_MATCH_1}")
      set(place "${CMAKE_MATCH_2}")
    else()
      get_filename_component(source "${asset}" ABSOLUTE BASE_DIR ${P_ASSETS_ROOT})
      file(RELATIVE_PATH place ${P_ASSETS_ROOT} "${source}")
      if(place MATCHES "^\\.\\./|^\\.\\.$" OR IS_ABSOLUTE "${place}" OR place STREQUAL "")
        get_filename_component(place "${source}" NAME)
      endif()
    endif()
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "quarn_add_web_page(${target}): asset ${asset} is not there (${source})")
    endif()
    if("${place}" IN_LIST places)
      message(FATAL_ERROR "quarn_add_web_page(${target}): two assets would be packed as /${place}")
    endif()
    list(APPEND places "${place}")
    list(APPEND packed "SHELL:--preload-file \"${source}@/${place}\"")
    # Emscripten packs the files when it links: a changed asset links the page again.
    if(IS_DIRECTORY "${source}")
      file(GLOB_RECURSE files LIST_DIRECTORIES false "${source}/*")
      list(APPEND inputs ${files})
    else()
      list(APPEND inputs "${source}")
    endif()
  endforeach()

  # The page's own link options: NAME.js for a web page, memory that grows with the program, and
  # the runtime's file system for the template's log link.
  target_link_options(${target} PRIVATE ${packed}
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=[FS])
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${inputs} ${P_TEMPLATE})
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY})
  # An optimised link runs Emscripten's JavaScript optimiser, which needs acorn: Debian installs
  # it among its shared node modules, where node does not look by itself.
  if(EXISTS /usr/share/nodejs/acorn)
    set(node_path /usr/share/nodejs)
    if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
      string(APPEND node_path ":$ENV{NODE_PATH}")
    endif()
    set_target_properties(${target} PROPERTIES
      C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${node_path}"
      CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${node_path}")
  endif()

  _quarn_web_html("${P_TITLE}" QUARN_PAGE_TITLE)
  _quarn_web_html("${P_HINT}" QUARN_PAGE_HINT)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(QUARN_PAGE_SCRIPT ${output_name}.js)
  set(QUARN_PAGE_LOG ${P_LOG})
  set(QUARN_PAGE_ARGS "")
  foreach(arg IN LISTS P_ARGS)
    _quarn_web_js_string("${arg}" quoted)
    list(APPEND QUARN_PAGE_ARGS "${quoted}")
  endforeach()
  list(JOIN QUARN_PAGE_ARGS ", " QUARN_PAGE_ARGS)
  set(QUARN_PAGE_ARGS "[${QUARN_PAGE_ARGS}]")
  configure_file(${P_TEMPLATE} ${P_OUTPUT_DIRECTORY}/${P_PAGE} @ONLY)
endfunction()
