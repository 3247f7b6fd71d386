# Run with -DINPUT=<file> -DOUTPUT=<cpp> -DSYMBOL=<name>; see EmbedResource.cmake.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0x00")
endif()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.
#include <cstddef>
#include <span>

namespace {
const unsigned char bytes[] = {
${bytes}};
} // namespace

extern const std::span<const unsigned char> ${SYMBOL};
const std::span<const unsigned char> ${SYMBOL}{bytes, ${size}};
")
