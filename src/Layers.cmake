# The layers of src/, lowest first, and the folders each holds (tests/arch/depcheck.cpp keeps the same
# table). Each library gets an include root of its own that holds its layer's folders and those below,
# so an include upwards does not compile.
include_guard(GLOBAL)

set(PLATTIX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR})
set(PLATTIX_LAYERS core models utils http session flows components pages shell)
set(PLATTIX_LAYER_core core res constants)
set(PLATTIX_LAYER_models models)
set(PLATTIX_LAYER_utils utils)
set(PLATTIX_LAYER_http http)
set(PLATTIX_LAYER_session session)
set(PLATTIX_LAYER_flows flows)
set(PLATTIX_LAYER_components components)
set(PLATTIX_LAYER_pages pages)
set(PLATTIX_LAYER_shell router startup)

# plattix_include_root(<name> <out-var> <folder>...): a folder of the build tree with a symbolic link to
# each given src folder (a nested one such as utils/esc_pos too), so "<folder>/X.h" resolves and nothing
# else of src/ does. Where links cannot be made (Windows without the right to), all of src/: depcheck
# still keeps the layers there.
function(plattix_include_root name out)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
    # Made anew: a folder taken out of a layer leaves no link behind. Links are removed, not followed.
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS ARGN)
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PLATTIX_SOURCE_ROOT}/${folder} ${root}/${folder} RESULT failed SYMBOLIC)
        if(failed)
            message(STATUS "Include root ${name}: no link (${failed}); it sees all of src/")
            set(${out} ${PLATTIX_SOURCE_ROOT} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# plattix_layer_includes(<target> <layer>): the target's public include root, its layer and all below;
# a library that links it gets only lower roots with it.
function(plattix_layer_includes target layer)
    if(NOT layer IN_LIST PLATTIX_LAYERS)
        message(FATAL_ERROR "plattix_layer_includes: no layer ${layer}")
    endif()
    set(folders "")
    foreach(each IN LISTS PLATTIX_LAYERS)
        list(APPEND folders ${PLATTIX_LAYER_${each}})
        if(each STREQUAL layer)
            break()
        endif()
    endforeach()
    plattix_include_root(${layer} root ${folders})
    target_include_directories(${target} PUBLIC ${root})
endfunction()
