#pragma once
// The eleven rows of the FreeDB server list (row text, the gateway's base URL, whether the server
// still exists) and a server the user types instead of a row.
#include <QString>

namespace rova {

int FreeDbServerCount();
// "host (location)", rows 1 to 10 with one more blank; a row whose server is gone says so after it.
QString FreeDbServerRowText(int row);
// "http://host/~cddb"; empty for a row the list does not have.
QString FreeDbServerUrl(int row);
// False for the freedb.org mirrors, closed with freedb.org in 2020. Their rows stay, so that a
// stored row number keeps naming the same server.
bool FreeDbServerAnswers(int row);

// The gateway URL of a typed server: "host", "host:port", "host/path", "host:port/path", each
// with or without "http://" or "https://" before it; without a path the gateway's usual "/~cddb".
// Raises Exception (German text) when the text names no host, or brings a query, a port out of
// range or a user name.
QString TypedFreeDbServerUrl(const QString& typed);

}  // namespace rova
