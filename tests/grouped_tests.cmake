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
set(group "")
set(count 0)
set(number 0)

macro(tq_flush_group)
    if(count GREATER 0)
        math(EXPR number "${number} + 1")
        string(JOIN ":" filter ${group})
        set(name "${suite}#${number}")
        add_test("${name}" "${TQ_PROGRAM}" "--gtest_filter=${filter}")
        math(EXPR seconds "${TQ_TIMEOUT} * ${count}")
        # No skip expression: a group's output names skipped tests beside failed ones, and a
        # failure must never read as a skip.
        set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${TQ_ENVIRONMENT}"
                             TIMEOUT ${seconds})
    endif()
    set(group "")
    set(count 0)
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # "Suite." or "Prefix/Suite." opens a suite; "  Case" or "  Case/Param  # GetParam() = ..."
    # is one of its tests.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
        tq_flush_group()
        set(suite "${CMAKE_MATCH_1}")
        set(number 0)
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)")
        list(APPEND group "${suite}.${CMAKE_MATCH_1}")
        math(EXPR count "${count} + 1")
        if(count EQUAL TQ_GROUP_SIZE)
            tq_flush_group()
        endif()
    endif()
endforeach()
tq_flush_group()
