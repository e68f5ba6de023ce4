// libbasswma.so: no WMA support here; every entry point answers "not available".
#include "Unavailable.h"

ROVA_UNAVAILABLE(BASS_WMA_StreamCreateFile)
ROVA_UNAVAILABLE(BASS_WMA_GetIWMReader)
ROVA_UNAVAILABLE(BASS_WMA_EncodeGetRates)
ROVA_UNAVAILABLE(BASS_WMA_EncodeOpenFile)
ROVA_UNAVAILABLE(BASS_WMA_EncodeOpenNetwork)
ROVA_UNAVAILABLE(BASS_WMA_EncodeOpenPublish)
ROVA_UNAVAILABLE(BASS_WMA_EncodeGetPort)
ROVA_UNAVAILABLE(BASS_WMA_EncodeSetNotify)
ROVA_UNAVAILABLE(BASS_WMA_EncodeGetClients)
ROVA_UNAVAILABLE(BASS_WMA_EncodeSetTag)
ROVA_UNAVAILABLE(BASS_WMA_EncodeWrite)
ROVA_UNAVAILABLE(BASS_WMA_EncodeClose)
