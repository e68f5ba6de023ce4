#include "app/MessageBoxService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

namespace rova {

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Confirmation: return QMessageBox::Question;
        case MessageKind::Custom: break;
    }
    return QMessageBox::NoIcon;
}

QString TitleOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return QStringLiteral("Warnung");
        case MessageKind::Error: return QStringLiteral("Fehler");
        case MessageKind::Information: return QStringLiteral("Information");
        case MessageKind::Confirmation: return QStringLiteral("Bestätigung");
        case MessageKind::Custom: break;
    }
    return QStringLiteral("Rova Recorder");
}

}  // namespace

QString DisplayText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageAnswer MessageBoxService::Show(MessageKind kind, const QString& text, MessageButtons buttons,
                                      const QString& title) {
    QMessageBox box(IconOf(kind), title.isEmpty() ? TitleOf(kind) : title, DisplayText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case MessageButtons::Ok:
            box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            box.exec();
            return MessageAnswer::Ok;
        case MessageButtons::YesNo: {
            QAbstractButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
            box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
            box.exec();
            return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        case MessageButtons::AbortIgnore: {
            QAbstractButton* ignore = box.addButton(QStringLiteral("&Ignorieren"), QMessageBox::AcceptRole);
            box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
            box.exec();
            return box.clickedButton() == ignore ? MessageAnswer::Ignore : MessageAnswer::Abort;
        }
    }
    return MessageAnswer::Ok;
}

void MessageBoxService::Notify(MessageKind, const QString& text, QWidget* field) {
    // Below the field, where the eye is while typing; the field keeps the keyboard.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), DisplayText(text), field);
}

}  // namespace rova
