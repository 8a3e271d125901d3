# Script mode: cmake -DURL=... -P check_website_url.cmake fails when the build
# would refuse URL as the publisher's web address.
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/WebsiteUrl.cmake")
poroneko_check_website_url("${URL}")
