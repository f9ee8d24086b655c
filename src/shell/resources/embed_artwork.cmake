# Writes OUTPUT, which defines artwork_<name> for each <name>.png among PICTURES.
set(source "#include \"shell/resources/artwork.h\"\n")
foreach(picture ${PICTURES})
    get_filename_component(name ${picture} NAME_WE)
    file(READ ${picture} digits HEX)
    string(REGEX REPLACE "(..)" "0x\\1," bytes "${digits}")
    string(APPEND source
        "static constexpr uint8_t ${name}_png[] = {${bytes}};\n"
        "const std::span<const uint8_t> artwork_${name} = ${name}_png;\n")
endforeach()
file(WRITE ${OUTPUT} "${source}")
