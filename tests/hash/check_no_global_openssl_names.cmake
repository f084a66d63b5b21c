# Fails when LIBRARY defines any of OpenSSL's SHA-256 entry points as a global symbol.
set(names SHA256_Init SHA256_Update SHA256_Final SHA256 SHA256_Transform
          SHA224_Init SHA224_Update SHA224_Final SHA224)
execute_process(COMMAND ${NM} --defined-only --extern-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  foreach(name IN LISTS names)
    if(line MATCHES " ${name}$")
      message(FATAL_ERROR "${LIBRARY} defines the global symbol ${name}")
    endif()
  endforeach()
endforeach()
message(STATUS "no global OpenSSL SHA-256 names in ${LIBRARY}")
