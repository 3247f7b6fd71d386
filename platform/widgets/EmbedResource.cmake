# halftone_embed_resource(<target> <symbol> <file>)
# Compiles <file> into <target> as the byte span
#   extern const std::span<const unsigned char> <symbol>;
set(HALFTONE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourceScript.cmake CACHE INTERNAL "")

function(halftone_embed_resource target symbol file)
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${HALFTONE_EMBED_SCRIPT}
    DEPENDS "${input}" ${HALFTONE_EMBED_SCRIPT}
    COMMENT "Embedding ${file} as ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
