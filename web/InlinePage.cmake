cmake_minimum_required(VERSION 3.25)
# Writes OUT: SOURCE_DIR/halftone.html with its markers replaced by the
# files they name (the style, the page's script, the module built as
# MODULE and the script that runs it on its own thread) and @VERSION@ by the program's version.
file(READ ${SOURCE_DIR}/halftone.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${SOURCE_DIR}/page.js script)
file(READ ${SOURCE_DIR}/worker.js worker)
file(READ ${MODULE} module)
# Inside a script element, "</script" would end it early.
foreach(part script module worker)
  string(REPLACE "</script" "<\\/script" ${part} "${${part}}")
endforeach()
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@MODULE@*/" "${module}" page "${page}")
string(REPLACE "/*@WORKER@*/" "${worker}" page "${page}")
string(REPLACE "/*@PAGE@*/" "${script}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT} "${page}")
