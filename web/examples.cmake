# Every example of examples/ as a web page of its own in examples/ of the build folder (NAME.html
# beside NAME.js, .wasm and .data with the files it reads), and examples/index.html, the gallery:
# a picture and a line per example (the line from examples/README.md), each opening its page.
get_property(example_names GLOBAL PROPERTY QUARN_EXAMPLES)
set(example_web_dir ${CMAKE_BINARY_DIR}/examples)
file(MAKE_DIRECTORY ${example_web_dir})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/examples/README.md ${CMAKE_CURRENT_SOURCE_DIR}/example.html
             ${CMAKE_CURRENT_SOURCE_DIR}/gallery.html)
file(STRINGS ${PROJECT_SOURCE_DIR}/examples/README.md readme_lines ENCODING UTF-8)

# Text from markdown for HTML: the characters HTML reserves, then `code`.
function(example_markdown_to_html text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(GALLERY_ITEMS "")
foreach(name ${example_names})
  get_property(args GLOBAL PROPERTY QUARN_EXAMPLE_${name}_ARGS)
  get_property(files GLOBAL PROPERTY QUARN_EXAMPLE_${name}_FILES)
  get_property(sound GLOBAL PROPERTY QUARN_EXAMPLE_${name}_SOUND)

  # The README's table row: | picture | [NAME.cpp](NAME.cpp), api | what it shows |
  set(api "")
  set(line "")
  foreach(row IN LISTS readme_lines)
    if(row MATCHES "\\[${name}\\.cpp\\]\\(${name}\\.cpp\\), ([^|]*)\\|([^|]*)\\|")
      string(STRIP "${CMAKE_MATCH_1}" api)
      string(STRIP "${CMAKE_MATCH_2}" line)
    endif()
  endforeach()
  example_markdown_to_html("${line}" EXAMPLE_LINE)

  # The page template of the gallery reads these besides the page's own names.
  set(EXAMPLE_NAME ${name})
  set(EXAMPLE_HINT "Click the picture to give it the keyboard; releasing Escape ends it.")
  if(sound)
    string(APPEND EXAMPLE_HINT " The browser starts sound with the first click or key press.")
  endif()
  # The files keep their paths from the repository root, where the examples run on the desktop;
  # those that use the GUI style list it among them.
  quarn_add_web_page(${name} TEMPLATE ${CMAKE_CURRENT_SOURCE_DIR}/example.html PAGE ${name}.html
    OUTPUT_DIRECTORY ${example_web_dir} ASSETS_ROOT ${PROJECT_SOURCE_DIR} ASSETS ${files}
    ARGS ${args} NO_GUI_STYLE)

  set(picture ${PROJECT_SOURCE_DIR}/docs/examples/${name}.png)
  if(EXISTS ${picture})
    configure_file(${picture} ${example_web_dir}/pictures/${name}.png COPYONLY)
  endif()
  string(APPEND GALLERY_ITEMS
    "<li><a href=\"${name}.html\"><img src=\"pictures/${name}.png\" alt=\"${name}\">"
    "<span class=\"name\">${name}</span> <span class=\"api\">${api}</span><br>"
    "<span class=\"line\">${EXAMPLE_LINE}</span></a></li>\n")
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/gallery.html ${example_web_dir}/index.html @ONLY)
