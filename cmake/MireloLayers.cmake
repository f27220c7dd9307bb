# The layers of the system and the one way they may point: each folder under src/ is one
# library, and its files may include only headers of the folders its row names (and their own).
# The realisations of the platform (platform/qt, platform/portaudio) see the platform's
# interfaces alone, and only src/editor, where the programs are assembled, names them. Tests,
# benchmarks and fuzzers may use every layer and are not checked.
#
# Checked when the project is configured: a file that includes a header of a folder its row does
# not name, a library that links one, a second library in a folder, or a folder missing from the
# table stops the configuration with a message naming the file and the include.
# The include check alone also runs as a script, on any tree laid out like src/:
#   cmake -DMIRELO_LAYERS_ROOT=<src> -P cmake/MireloLayers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

# folder | its library ("-": programs only) | the folders it may use
set(MIRELO_LAYERS
    "platform           | mirelo_platform           | "
    "platform/qt        | mirelo_platform_qt        | platform"
    "platform/portaudio | mirelo_platform_portaudio | platform"
    "res                | mirelo_res                | platform"
    "effects            | mirelo_effects            | res platform"
    "effects/dialogs    | mirelo_effect_dialogs     | effects res platform"
    "audio              | mirelo_audio              | res platform"
    "document           | mirelo_document           | audio effects/dialogs effects res platform"
    "print              | mirelo_print              | res platform"
    "view               | mirelo_view               | print document audio effects/dialogs effects res platform"
    "app                | mirelo_app                | view print document audio effects/dialogs effects res platform"
    "cli                | mirelo_cli                | app view print document audio effects/dialogs effects res platform"
    "editor             | -                         | platform/qt platform/portaudio cli app view print document audio effects/dialogs effects res platform"
)

# Splits the table into MIRELO_LAYER_FOLDERS and, per folder F, MIRELO_LAYER_LIB_<F> and
# MIRELO_LAYER_USES_<F> (a folder's slashes become underscores in the names).
macro(_mirelo_read_layers)
    set(MIRELO_LAYER_FOLDERS "")
    foreach(row IN LISTS MIRELO_LAYERS)
        string(REPLACE "|" ";" cells "${row}")
        list(GET cells 0 folder)
        list(GET cells 1 lib)
        list(GET cells 2 uses)
        string(STRIP "${folder}" folder)
        string(STRIP "${lib}" lib)
        string(STRIP "${uses}" uses)
        string(REGEX REPLACE "[ \t]+" ";" uses "${uses}")
        string(REPLACE "/" "_" key "${folder}")
        list(APPEND MIRELO_LAYER_FOLDERS ${folder})
        set(MIRELO_LAYER_LIB_${key} ${lib})
        set(MIRELO_LAYER_USES_${key} ${uses})
    endforeach()
endmacro()

# The table's folder that holds PATH (relative to src/): the longest row that is a prefix of it;
# empty when none is.
function(_mirelo_layer_of path out)
    set(best "")
    foreach(folder IN LISTS MIRELO_LAYER_FOLDERS)
        string(LENGTH "${folder}" n)
        string(LENGTH "${best}" nbest)
        if((path STREQUAL folder OR path MATCHES "^${folder}/") AND n GREATER nbest)
            set(best ${folder})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(_mirelo_may_use from to out)
    string(REPLACE "/" "_" key "${from}")
    if(from STREQUAL to OR to IN_LIST MIRELO_LAYER_USES_${key})
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Every source and header under ROOT includes only what its folder may use.
function(mirelo_check_layer_includes root)
    _mirelo_read_layers()
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.cpp" "${root}/*.h" "${root}/*.cpp.in")
    foreach(file IN LISTS files)
        get_filename_component(dir "${file}" DIRECTORY)
        _mirelo_layer_of("${dir}" layer)
        if(layer STREQUAL "")
            message(FATAL_ERROR "src/${file}: its folder has no row in the layer table "
                "(cmake/MireloLayers.cmake)")
        endif()
        string(REPLACE "/" "_" key "${layer}")
        file(STRINGS "${root}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
            get_filename_component(hdir "${header}" DIRECTORY)
            _mirelo_layer_of("${hdir}" target)
            if(target STREQUAL "")
                continue()
            endif()
            _mirelo_may_use("${layer}" "${target}" ok)
            if(NOT ok)
                set(uses "${MIRELO_LAYER_USES_${key}}")
                if(uses STREQUAL "")
                    set(uses "nothing of the system")
                endif()
                string(REPLACE ";" ", " uses "${uses}")
                message(SEND_ERROR "src/${file} includes \"${header}\": ${layer} may use "
                    "${uses} (cmake/MireloLayers.cmake)")
            endif()
        endforeach()
    endforeach()
endfunction()

function(_mirelo_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _mirelo_targets_below("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folder of a target defined under src/, empty for any other.
function(_mirelo_layer_of_target target out)
    set(layer "")
    if(TARGET ${target})
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/src" "${dir}")
        if(NOT rel MATCHES "^\\.\\.")
            _mirelo_layer_of("${rel}" layer)
        endif()
    endif()
    set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The includes of src/, then each library of src/: the one its folder's row names, linking only
# the libraries of the folders that row allows.
function(mirelo_check_layers)
    mirelo_check_layer_includes("${PROJECT_SOURCE_DIR}/src")
    _mirelo_read_layers()
    _mirelo_targets_below("${PROJECT_SOURCE_DIR}/src" targets)
    foreach(t IN LISTS targets)
        _mirelo_layer_of_target(${t} layer)
        get_target_property(type ${t} TYPE)
        string(REPLACE "/" "_" key "${layer}")
        if(type MATCHES "LIBRARY$" AND NOT t STREQUAL "${MIRELO_LAYER_LIB_${key}}")
            message(SEND_ERROR "library ${t} in src/${layer}: that folder's one library is "
                "${MIRELO_LAYER_LIB_${key}} (cmake/MireloLayers.cmake)")
        endif()
        get_target_property(links ${t} LINK_LIBRARIES)
        foreach(l IN LISTS links)
            _mirelo_layer_of_target("${l}" used)
            if(used STREQUAL "")
                continue()
            endif()
            _mirelo_may_use("${layer}" "${used}" ok)
            if(NOT ok)
                message(SEND_ERROR "${t} (src/${layer}) links ${l} of src/${used}, which "
                    "${layer} may not use (cmake/MireloLayers.cmake)")
            endif()
        endforeach()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    mirelo_check_layer_includes("${MIRELO_LAYERS_ROOT}")
endif()
