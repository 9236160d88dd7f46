#include <gtest/gtest.h>
#include <curl/curl.h>
#include "engine/httpconnection.h"

// Cleanup without init must be harmless; init then cleanup leaves libcurl usable again.
TEST(HttpConnectionGlobal, CleanupWithoutInitAndRepeatedInit)
{
    TarvoBinary::CHttpConnection::globalCleanup();
    TarvoBinary::CHttpConnection::globalInit();
    CURL *h = curl_easy_init();
    ASSERT_NE(h, nullptr);
    curl_easy_cleanup(h);
    TarvoBinary::CHttpConnection::globalCleanup();
}
