#include "cddb/BlockingHttpGet.h"

#include <QUrl>

#include "platform/ResidentLibrary.h"

namespace rova {

namespace {

struct WebFunctions {
    web::GetFunction Get = nullptr;

    static void Bind(LibraryBinding& binding, WebFunctions& table) { binding.Bind(table.Get, web::kGetSymbol); }
};

ResidentLibrary<WebFunctions>& WebLibrary() {
    static ResidentLibrary<WebFunctions> library(web::kLibraryFileName);
    return library;
}

}  // namespace

std::string BlockingHttpGet(web::TGetRequest request, int* httpStatus, TRequestSpacing* spacing) {
    const WebFunctions* web = WebLibrary().Functions();
    if (!web) {
        const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(request.url));
        throw EHttpError("Die Anfrage an " + target.host().toStdString() + " ist nicht möglich: Die Netzwerkbibliothek " +
                         WebLibrary().FileName() + " des Programms fehlt oder lässt sich nicht laden.");
    }
    request.errorStatusWanted = httpStatus != nullptr;
    if (spacing) request.beforeSending = [spacing] { spacing->WaitForTurn(); };
    web::TGetReply reply;
    web->Get(request, reply);
    if (!reply.ok) throw EHttpError(reply.error);
    if (httpStatus) *httpStatus = reply.status;
    return std::move(reply.body);
}

}  // namespace rova
