# orvanta_embed_resources(TARGET SCRIPT)
# Embeds the files named by a resource script into TARGET. Each line of the script is
#   <number> <type> "<file>"      (the file relative to the script's folder)
# or, for a resource found by name (an HLSL include, "TexCoords.hlsl"),
#   <name> <type> "<file>"        (letters, digits, '_' and '.', not starting with a digit)
# where the type is RCDATA (raw data), DIALOG (a GtkBuilder definition) or ICON (an image file);
# blank lines and lines starting with // are skipped. The build writes a source file that
# registers every entry with the program's resource table (Platform/Win32/Resources.h) at
# start-up; editing the script or any listed file regenerates it.
# Also run as a script (cmake -P) by that build step, with RC and OUT set.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.24)
endif()

# Reads a resource script into three lists: type numbers, ids (numbers or names) and absolute
# file names.
function(orvanta_read_resource_script rc_file out_types out_ids out_files)
  get_filename_component(rc_dir ${rc_file} DIRECTORY)
  file(STRINGS ${rc_file} lines)
  # The Win32 numbers of the resource types a script may name.
  set(type_RCDATA 10)
  set(type_DIALOG 5)
  set(type_ICON 14)
  set(types)
  set(keys)
  set(ids)
  set(files)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^//")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+|[A-Za-z_][A-Za-z0-9_.]*)[ \t]+(RCDATA|DIALOG|ICON)[ \t]+\"([^\"]+)\"$")
      message(FATAL_ERROR "${rc_file}: cannot read resource line: ${line}")
    endif()
    set(id ${CMAKE_MATCH_1})
    set(type ${type_${CMAKE_MATCH_2}})
    set(path ${CMAKE_MATCH_3})
    if(id MATCHES "^[0-9]+$" AND id GREATER 65535)
      message(FATAL_ERROR "${rc_file}: resource number ${id} is above 65535")
    endif()
    # Names are found without regard to case, so two that differ only in case are the same.
    string(TOUPPER "${type}:${id}" key)
    if(key IN_LIST keys)
      message(FATAL_ERROR "${rc_file}: resource ${id} is listed twice")
    endif()
    list(APPEND keys "${key}")
    list(APPEND types ${type})
    if(NOT IS_ABSOLUTE ${path})
      set(path ${rc_dir}/${path})
    endif()
    list(APPEND ids ${id})
    list(APPEND files ${path})
  endforeach()
  set(${out_types} ${types} PARENT_SCOPE)
  set(${out_ids} ${ids} PARENT_SCOPE)
  set(${out_files} ${files} PARENT_SCOPE)
endfunction()

function(orvanta_embed_resources target rc_file)
  get_filename_component(rc_abs ${rc_file} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc_abs})
  orvanta_read_resource_script(${rc_abs} types ids files)
  get_filename_component(rc_name ${rc_abs} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_resources.cpp)
  # This file is also the generator script.
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DRC=${rc_abs} -DOUT=${out} -P ${script}
    DEPENDS ${rc_abs} ${files} ${script}
    COMMENT "Embedding resources of ${rc_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED RC AND DEFINED OUT)
  orvanta_read_resource_script(${RC} types ids files)
  set(body "// Generated from ${RC}; do not edit.\n#include \"Platform/Win32/Resources.h\"\n\nnamespace {\n")
  set(index 0)
  foreach(type id path IN ZIP_LISTS types ids files)
    math(EXPR index "${index} + 1")
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # A zero byte after the contents lets text resources be read as C strings; it is not counted.
    if(NOT id MATCHES "^[0-9]+$")
      set(id "\"${id}\"")
    endif()
    string(APPEND body "const unsigned char resource_${index}[] = {${bytes}0x00};\n")
    string(APPEND body "const Win32::ResourceRegistration register_${index}(${type}, ${id}, resource_${index}, ${size});\n")
  endforeach()
  string(APPEND body "}  // namespace\n")
  file(WRITE ${OUT} "${body}")
endif()
