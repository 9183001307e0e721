# Outgoing e-mail: the SMTP sender and the accounts each sender uses.
target_sources(tavolin_core PRIVATE
    mail/MailSender.cpp mail/MailSender.h
    mail/MailAccounts.cpp mail/MailAccounts.h
    mail/PeerTrust.cpp mail/PeerTrust.h
    mail/TransportErrors.cpp mail/TransportErrors.h
    mail/CurlTransfer.cpp mail/CurlTransfer.h
    mail/CurlLibrary.cpp
)
# libcurl is opened at its first use (mail/CurlLibrary.cpp), not linked: only its header is compiled
# against, and the library is opened by the name its link names.
list(GET CURL_LIBRARIES 0 _curl_link)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${_curl_link} OUTPUT_VARIABLE _curl_headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "SONAME +([^\n]+)" _curl_soname "${_curl_headers}")
if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME in ${_curl_link}")
endif()
set(TAVOLIN_CURL_SONAME ${CMAKE_MATCH_1})
target_include_directories(tavolin_core SYSTEM PRIVATE ${CURL_INCLUDE_DIRS})
target_link_libraries(tavolin_core PRIVATE ${CMAKE_DL_LIBS})
set_property(SOURCE mail/CurlLibrary.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    TAVOLIN_CURL_LIBRARY="${TAVOLIN_CURL_SONAME}")
