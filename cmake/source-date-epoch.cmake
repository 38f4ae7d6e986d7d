# palovire_source_date_epoch(SOURCE_DIR OUT): sets OUT to the time a build
# writes into what it makes, in seconds since 1970 (UTC): the environment's
# SOURCE_DATE_EPOCH when set (the reproducible-builds convention), else the
# time of the last commit of SOURCE_DIR's checkout, else 1980-01-01, the
# earliest a zip entry can hold. Never the time of the build itself.
function(palovire_source_date_epoch source_dir out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a number of seconds")
    endif()
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  set(epoch 315532800)
  find_program(PALOVIRE_GIT git)
  if(PALOVIRE_GIT AND EXISTS ${source_dir}/.git)
    execute_process(COMMAND ${PALOVIRE_GIT} -C ${source_dir} log -1 --format=%ct
                    OUTPUT_VARIABLE committed RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(status EQUAL 0 AND committed MATCHES "^[0-9]+$")
      set(epoch ${committed})
    endif()
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
