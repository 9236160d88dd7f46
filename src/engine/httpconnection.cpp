#include "engine/httpconnection.h"

#include <curl/curl.h>

namespace TarvoBinary {

void CHttpConnection::globalInit()
{
    curl_global_init(CURL_GLOBAL_ALL);
}

void CHttpConnection::globalCleanup()
{
    // Harmless without a matching init: libcurl counts the calls.
    curl_global_cleanup();
}

} // namespace TarvoBinary
