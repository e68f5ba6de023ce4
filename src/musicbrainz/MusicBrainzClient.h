#pragma once
// TMusicBrainzClient: asks the MusicBrainz web service which releases the disc in a drive belongs
// to. Main thread only. A request blocks its caller but keeps the event loop running, as the CDDB
// client's do, and waits first where needed so that no more than one request a second leaves
// this program (the service's rate limit).
#include <string>
#include <vector>

#include "musicbrainz/MusicBrainzRelease.h"
#include "musicbrainz/WebServiceConnection.h"
#include "platform/Exception.h"

namespace rova {

// The service answered, but without releases: the disc is unknown, or it refused the request.
class EMusicBrainzError : public Exception {
public:
    using Exception::Exception;
};

class TMusicBrainzClient {
public:
    TMusicBrainzClient();

    // ROVA_MUSICBRAINZ_URL, else https://musicbrainz.org; without a trailing slash.
    static std::string DefaultBaseUrl();
    const std::string& BaseUrl() const { return FBaseUrl; }
    void SetBaseUrl(const std::string& url);
    // Empty host: no proxy.
    void SetProxy(const std::string& host, int port, const std::string& user, const std::string& password);
    // Milliseconds one request may take in all.
    void SetRequestTimeout(int milliseconds) { FRequestTimeout = milliseconds; }

    // Computes the disc id of the disc in `Drive` and looks it up. Raises ECdTocError for the drive,
    // EHttpError for the transfer, EMusicBrainzError when the service knows no release of it.
    std::vector<TMusicBrainzRelease> LookUp(char Drive);
    // The disc id of the last lookup.
    const std::string& DiscId() const { return FDiscId; }
    // The request URL for a disc id.
    std::string LookupUrl(const std::string& discId) const;

private:
    std::string FBaseUrl;
    TWebServiceProxy FProxy;
    int FRequestTimeout = 30000;
    std::string FDiscId;
};

}  // namespace rova
