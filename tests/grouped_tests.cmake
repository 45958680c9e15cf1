# Run by ctest when it reads the test list: asks a test program for its tests and adds
# them to ctest in groups of a few tests of one suite, each group one process.
#
# A process per test cost more than most tests do themselves (loading the libraries,
# building the window list the tests over every window stand on), so the suite spent
# most of its time starting programs. A group keeps a test's failure easy to find: its
# name is the suite's, its output names the failing tests, and its filter lists them.
#
# Set by the include file that calls it: TQ_PROGRAM, TQ_GROUP_SIZE, TQ_TIMEOUT (seconds for
# one test; a group gets that for each of its tests), TQ_ENVIRONMENT.

execute_process(COMMAND "${TQ_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed
                ERROR_QUIET)
if(NOT listed EQUAL 0)
    # A program that cannot list its tests is one failing test, not a silently empty list.
    add_test("${TQ_PROGRAM}.list" "${TQ_PROGRAM}" --gtest_list_tests)
    return()
endif()

set(suite "")
set(entries "")
set(number 0)

# Adds the tests in `names` as groups of at most TQ_GROUP_SIZE tests.
macro(tq_add_group names)
    list(LENGTH ${names} count)
    if(count GREATER 0)
        math(EXPR number "${number} + 1")
        string(JOIN ":" filter ${${names}})
        set(name "${suite}#${number}")
        add_test("${name}" "${TQ_PROGRAM}" "--gtest_filter=${filter}")
        math(EXPR seconds "${TQ_TIMEOUT} * ${count}")
        # No skip expression: a group's output names skipped tests beside failed ones, and a
        # failure must never read as a skip.
        set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${TQ_ENVIRONMENT}"
                             TIMEOUT ${seconds})
    endif()
endmacro()

# The tests of one suite, grouped by their parameter (the window a test over every window
# is about): the tests of one window share a process, where what they find out about the
# window once (its buttons that call the board, found by clicking each) serves them all.
# A window's tests stay together unless they alone are more than a group.
macro(tq_flush_suite)
    list(SORT entries)
    set(group "")
    set(block "")
    set(param "")
    foreach(entry IN LISTS entries ITEMS "<end>|")
        string(FIND "${entry}" "|" bar)
        string(SUBSTRING "${entry}" 0 ${bar} entryParam)
        math(EXPR rest "${bar} + 1")
        string(SUBSTRING "${entry}" ${rest} -1 entryName)
        if(NOT entryParam STREQUAL param)
            # A window's block is whole: it goes into the group, or opens the next one.
            list(LENGTH group inGroup)
            list(LENGTH block inBlock)
            math(EXPR together "${inGroup} + ${inBlock}")
            if(together GREATER TQ_GROUP_SIZE)
                tq_add_group(group)
                set(group "")
            endif()
            foreach(test IN LISTS block)
                list(APPEND group "${test}")
                list(LENGTH group inGroup)
                if(inGroup EQUAL TQ_GROUP_SIZE)
                    tq_add_group(group)
                    set(group "")
                endif()
            endforeach()
            set(block "")
            set(param "${entryParam}")
        endif()
        if(NOT entry STREQUAL "<end>|")
            list(APPEND block "${entryName}")
        endif()
    endforeach()
    tq_add_group(group)
    set(entries "")
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # "Suite." or "Prefix/Suite." opens a suite; "  Case" or "  Case/Param  # GetParam() = ..."
    # is one of its tests.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
        tq_flush_suite()
        set(suite "${CMAKE_MATCH_1}")
        set(number 0)
    elseif(line MATCHES "^  (([A-Za-z0-9_]+)(/([A-Za-z0-9_]+))?)")
        list(APPEND entries "${CMAKE_MATCH_4}|${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()
tq_flush_suite()
