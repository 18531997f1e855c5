# Turns the binary file IN into a C++ source OUT that defines
#   extern const unsigned char SYM[]; extern const unsigned long SYM_size;
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n"
  "extern const unsigned char ${SYM}[];\nextern const unsigned long ${SYM}_size;\n"
  "const unsigned char ${SYM}[] = {\n${bytes}0};\n"
  "const unsigned long ${SYM}_size = ${size};\n")
