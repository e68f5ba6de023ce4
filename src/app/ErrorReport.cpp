#include "app/ErrorReport.h"

namespace rova {

QString FehlerFangText(const ErrorSender& sender, const QString& message, const QString& exceptionClass) {
    QString name = sender.className;
    // Skinned control classes are shown by their short name.
    if (name.contains(QLatin1String("TbsSkin"))) name.remove(0, 7);
    QString text = QStringLiteral("Es ist folgender Fehler aufgetreten:") + QStringLiteral("\n\r") + message +
                   QStringLiteral("\r\n\r\n") + QStringLiteral("Fehlertyp:") + QStringLiteral("\n\r") + exceptionClass +
                   QStringLiteral("\n\r\n\r") + QStringLiteral("Sender:") + QStringLiteral("\r\n");
    if (sender.isComponent) return text + sender.componentName + QStringLiteral(" -> [") + name + QStringLiteral("]");
    return text + name;
}

}  // namespace rova
