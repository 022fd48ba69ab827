# Builds each layer probe (see CMakeLists.txt): a probe named *_allowed must build, every other
# probe must fail because its header is not on the layer's include path.
string(REPLACE "," ";" cases "${CASES}")
set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 header)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "layer_probe_${name}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(name MATCHES "_allowed$")
        if(NOT result EQUAL 0)
            list(APPEND failures "${name}: ${header} did not build from its own layer:\n${output}")
        endif()
    elseif(result EQUAL 0)
        list(APPEND failures "${name}: ${header} built from a layer below it")
    elseif(NOT output MATCHES "${header}: No such file or directory")
        list(APPEND failures "${name}: failed for another reason than the missing ${header}:\n${output}")
    else()
        message(STATUS "${name}: refused as it should be")
    endif()
endforeach()
if(failures)
    string(JOIN "\n" text ${failures})
    message(FATAL_ERROR "${text}")
endif()
