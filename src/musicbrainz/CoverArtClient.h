#pragma once
// TCoverArtClient: fetches the front cover of a MusicBrainz release from the Cover Art Archive.
// Main thread only; a request blocks its caller but keeps the event loop running, as the other
// web clients' do. The archive answers with a redirect to where the image lies, which is followed.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/CoverImage.h"
#include "musicbrainz/WebServiceConnection.h"

namespace rova {

class TCoverArtClient {
public:
    // Larger images are refused: they would be copied into every track (and a FLAC metadata block
    // holds less than 16 MB).
    static constexpr int64_t kMaxImageBytes = 10 * 1024 * 1024;

    TCoverArtClient();

    // ROVA_COVERARTARCHIVE_URL, else https://coverartarchive.org; without a trailing slash.
    static std::string DefaultBaseUrl();
    void SetBaseUrl(const std::string& url);
    void SetProxy(const TWebServiceProxy& proxy) { FProxy = proxy; }
    // Milliseconds one request may take in all, redirects included.
    void SetRequestTimeout(int milliseconds) { FRequestTimeout = milliseconds; }

    // GET <base>/release/<releaseId>/front.
    std::string FrontUrl(const std::string& releaseId) const;
    // The release's front cover; null when the archive has none (404). Raises Exception (German
    // text) for a transfer that failed, a reply that is no JPEG or PNG image, or an id that is no
    // MBID.
    std::shared_ptr<const CoverImage> FrontCover(const std::string& releaseId);

private:
    std::string FBaseUrl;
    TWebServiceProxy FProxy;
    int FRequestTimeout = 30000;
};

// The cover of a release for a rip, or why there is none: the cover is welcome, not needed, so
// no failure stops what the caller does.
struct TCoverFetch {
    std::shared_ptr<const CoverImage> cover;
    std::string note;  // empty when the cover came
};
TCoverFetch FetchFrontCover(TCoverArtClient& client, const std::string& releaseId);

}  // namespace rova
