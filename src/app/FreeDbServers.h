#pragma once
// The eleven rows of the FreeDB server list: row text and the gateway's base URL.
#include <QString>

namespace rova {

int FreeDbServerCount();
// "host (location)", rows 1 to 10 with one more blank.
QString FreeDbServerRowText(int row);
// "http://host/~cddb"; empty for a row the list does not have.
QString FreeDbServerUrl(int row);

}  // namespace rova
