# Configured values of the game. Real values are given at configure time
# (-DLUMIVAR_QUOR_AUTHORIZATION_TOKEN=...); the defaults are placeholders of the right form.
set(LUMIVAR_APPLICATION_ID "com.tavrin.lumivar" CACHE STRING "Application identifier")
set(LUMIVAR_QUOR_AUTHORIZATION_TOKEN "PlaceholderToken00000000000000000000000000000000000000000000"
  CACHE STRING "Backend token: 60 letters and digits")
set(LUMIVAR_AD_SDK_KEY "placeholder-ad-sdk-key-000000000000000000000000000000000000000000000000000000000000000"
  CACHE STRING "Ad mediation SDK key: 86 letters, digits and hyphens")
set(LUMIVAR_INTERSTITIAL_AD_UNIT_ID "0000000000000001" CACHE STRING "Interstitial ad unit: 16 hex digits")
set(LUMIVAR_REWARDED_AD_UNIT_ID "0000000000000002" CACHE STRING "Rewarded ad unit: 16 hex digits")
set(LUMIVAR_BANNER_AD_UNIT_ID "0000000000000003" CACHE STRING "Banner ad unit: 16 hex digits")
set(LUMIVAR_ATTRIBUTION_APP_TOKEN "placeholder0" CACHE STRING "Attribution app token: 12 lower-case letters and digits")
set(LUMIVAR_FEEDBACK_URL
  "mailto:support@lumivar.example?subject=%5B${LUMIVAR_APPLICATION_ID}%5D%3A%20Support&body=Hello%2C%20"
  CACHE STRING "Feedback mail link")
set(LUMIVAR_PRIVACY_POLICY_URL "https://lumivar.example/privacy" CACHE STRING "Privacy policy page")

function(lumivar_check_setting name regex what)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} must be ${what}")
  endif()
endfunction()
lumivar_check_setting(LUMIVAR_QUOR_AUTHORIZATION_TOKEN "^[A-Za-z0-9]+$" "60 letters and digits")
string(LENGTH "${LUMIVAR_QUOR_AUTHORIZATION_TOKEN}" _len)
if(NOT _len EQUAL 60)
  message(FATAL_ERROR "LUMIVAR_QUOR_AUTHORIZATION_TOKEN must be 60 characters long")
endif()
lumivar_check_setting(LUMIVAR_AD_SDK_KEY "^[A-Za-z0-9-]+$" "86 letters, digits and hyphens")
string(LENGTH "${LUMIVAR_AD_SDK_KEY}" _len)
if(NOT _len EQUAL 86)
  message(FATAL_ERROR "LUMIVAR_AD_SDK_KEY must be 86 characters long")
endif()
foreach(unit INTERSTITIAL REWARDED BANNER)
  lumivar_check_setting(LUMIVAR_${unit}_AD_UNIT_ID "^[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]$" "16 hexadecimal digits")
endforeach()
lumivar_check_setting(LUMIVAR_ATTRIBUTION_APP_TOKEN "^[a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9]$" "12 lower-case letters and digits")
lumivar_check_setting(LUMIVAR_FEEDBACK_URL "^mailto:" "a mailto: link")
lumivar_check_setting(LUMIVAR_PRIVACY_POLICY_URL "^https://" "an https address")

# Backend server addresses, one per environment; placeholders until real hosts are given.
set(LUMIVAR_QUOR_SERVER_PRODUCTION "https://api.quor.example/" CACHE STRING "Backend production server")
set(LUMIVAR_QUOR_SERVER_QA1 "https://qa1.quor.example/" CACHE STRING "Backend first test server")
set(LUMIVAR_QUOR_SERVER_QA2 "https://qa2.quor.example/" CACHE STRING "Backend second test server")
set(LUMIVAR_QUOR_SERVER_STAGING1 "https://staging1.quor.example/" CACHE STRING "Backend staging server")
set(LUMIVAR_QUOR_SERVER_DEV1 "https://dev1.quor.example/" CACHE STRING "Backend first development server")
set(LUMIVAR_QUOR_SERVER_DEV2 "https://dev2.quor.example/" CACHE STRING "Backend second development server")
foreach(server PRODUCTION QA1 QA2 STAGING1 DEV1 DEV2)
  lumivar_check_setting(LUMIVAR_QUOR_SERVER_${server} "^https://[^/]+/$" "an https base address ending in /")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${PROJECT_BINARY_DIR}/generated/lumivar/build_settings.h @ONLY)

# Attribution event tokens: one per event, 6 lower-case letters and digits each. The
# placeholders are distinct so the desktop attribution stand-in can tell the events apart.
set(LUMIVAR_ATTRIBUTION_EVENTS
  LEVEL_LOADED LEVEL_COMPLETED LEVEL_5_COMPLETED LEVEL_10_COMPLETED LEVEL_20_COMPLETED LEVEL_31_COMPLETED
  LEVEL_50_COMPLETED LEVEL_100_COMPLETED BUTTON_EXTRA_BOTTLE BUTTON_UNDO BUTTON_RESTART BUTTON_MENU GAME_STATS
  GDPR_SEEN GDPR_PASSED MONETIZATION_AD_REVENUE MONETIZATION_AD_NOT_SHOWN RETURN_FROM_BACKGROUND PUSH_OPENED)
set(_lumivar_token_lines "")
set(_lumivar_token_index 0)
foreach(event IN LISTS LUMIVAR_ATTRIBUTION_EVENTS)
  math(EXPR _lumivar_token_index "${_lumivar_token_index} + 1")
  string(LENGTH "${_lumivar_token_index}" _len)
  if(_len EQUAL 1)
    set(_placeholder "plhd0${_lumivar_token_index}")
  else()
    set(_placeholder "plhd${_lumivar_token_index}")
  endif()
  set(LUMIVAR_ATTRIBUTION_TOKEN_${event} "${_placeholder}" CACHE STRING "Attribution event token: 6 lower-case letters and digits")
  lumivar_check_setting(LUMIVAR_ATTRIBUTION_TOKEN_${event} "^[a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9]$"
    "6 lower-case letters and digits")
  string(APPEND _lumivar_token_lines "inline constexpr const char* ${event} = \"${LUMIVAR_ATTRIBUTION_TOKEN_${event}}\";\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/lumivar/attribution_tokens.h CONTENT
"// Generated by CMake from the configured attribution event tokens. Never log these values.
#pragma once

namespace BuildSettings::AttributionTokens {
@_lumivar_token_lines@}  // namespace BuildSettings::AttributionTokens
" @ONLY)
