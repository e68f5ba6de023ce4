#pragma once
// What the clients of MusicBrainz and the Cover Art Archive share: the base URL (an environment
// variable for a stand-in, else the service's address), the proxy, and the request header.
#include <string>

class QNetworkAccessManager;
class QNetworkRequest;

namespace rova {

struct TWebServiceProxy {
    std::string host;  // empty: none
    int port = 0;
    std::string user;
    std::string password;

    // "host:port" for messages; empty without a proxy.
    std::string Text() const;
};

// `url` without trailing slashes.
std::string WithoutTrailingSlashes(std::string url);
// The environment variable `variable`'s URL if set, else `fallback`; without trailing slashes.
std::string ServiceBaseUrl(const char* variable, const char* fallback);
// Sends the client's requests through the proxy, or straight when it has no host.
void UseProxy(QNetworkAccessManager& client, const TWebServiceProxy& proxy);
// The User-Agent that names this program, as the services ask.
void SetUserAgent(QNetworkRequest& request);

}  // namespace rova
