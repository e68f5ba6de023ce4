#include "app/FormStorage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/ScreenFit.h"
#include "platform/ErrorRouting.h"
#include "platform/XmlSettingsValues.h"

namespace rova {

namespace {

QScreen* ScreenOf(const QWidget* form) {
    QScreen* screen = form->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

int PixelsPerInch(const QWidget* form) {
    const QScreen* screen = ScreenOf(form);
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The number at `index` of a "a,b,c,d" text, or `fallback` when it is not one.
int NumberAt(const QString& text, int index, int fallback) {
    const QStringList numbers = text.split(QLatin1Char(','));
    bool ok = false;
    const int number = index < numbers.size() ? numbers[index].trimmed().toInt(&ok) : 0;
    return ok ? number : fallback;
}

QString PropertyKey(const QObject* control, const char* property) {
    return control->objectName() + QLatin1Char('_') + QLatin1String(property);
}

}  // namespace

TFormStorage::TFormStorage(QWidget* form, TXmlFileStorage& storage, std::string path)
    : FForm(form), FStorage(storage), FPath(std::move(path)) {
    FForm->installEventFilter(this);
}

TFormStorage::~TFormStorage() {
    FForm->removeEventFilter(this);
    if (!FSaved) RunGuarded(this, [this] { Save(); });
}

bool TFormStorage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FForm) return false;
    switch (event->type()) {
        case QEvent::Show:
            if (!FRestored) {
                FRestored = true;
                RunGuarded(this, [this] { Restore(); });
            }
            break;
        // The close query comes first; the window hides only when every handler let it close.
        case QEvent::Close:
            FClosing = true;
            break;
        case QEvent::Hide:
            if (FClosing) {
                FClosing = false;
                FSaved = true;
                RunGuarded(this, [this] { Save(); });
            }
            break;
        default:
            break;
    }
    return false;
}

QString TFormStorage::ResolutionKey(const char* name) const {
    const QScreen* screen = ScreenOf(FForm);
    const QSize size = screen ? screen->geometry().size() : QSize();
    return QStringLiteral("%1(%2x%3)").arg(QLatin1String(name)).arg(size.width()).arg(size.height());
}

void TFormStorage::Restore() {
    const TXmlSettingsDocument& document = FStorage.Document();
    if (IntegerOfText(document.Value(FPath, QStringLiteral("FormVersion")).value_or(QStringLiteral("0"))) < 0)
        return;
    RestorePosition(document);
    for (const TStoredProperty& property : StoredProps) {
        const auto text = document.Value(FPath, property.Key);
        if (!text) continue;
        try {
            property.Restore(*text);
        } catch (const std::exception&) {
            // One value that cannot be set keeps the others from being lost.
        }
    }
    if (OnRestored) OnRestored(document);
}

void TFormStorage::RestorePosition(const TXmlSettingsDocument& document) {
    const auto stored = [&](const char* name) {
        const auto specific = document.Value(FPath, ResolutionKey(name));
        return specific ? specific : document.Value(FPath, QLatin1String(name));
    };
    // Qt places minimized and maximized windows itself: the minimized position is read, not used.
    const auto minMax = stored("MinMaxPos");
    const auto normal = stored("NormPos");
    const int current = PixelsPerInch(FForm);
    const auto pixelsPerInch = document.Value(FPath, QStringLiteral("PixelsPerInch"));
    if ((!minMax && !normal) || (pixelsPerInch ? IntegerOfText(*pixelsPerInch) : current) != current) return;
    const QRect frame = FForm->frameGeometry();
    const int left = NumberAt(normal.value_or(QString()), 0, frame.left());
    const int top = NumberAt(normal.value_or(QString()), 1, frame.top());
    // As the desktop's window placement does: a window is never put where no screen shows it
    // (a screen that is gone), it then stays where the start placed it; nor cut off at a screen's
    // edge or under its panel.
    const auto fitted = FittedIntoScreens(QRect(QPoint(left, top), frame.size()), AvailableScreenAreas());
    if (fitted && fitted->left() < fitted->right()) FForm->move(fitted->topLeft());
}

void TFormStorage::Save() {
    TXmlSettingsDocument& document = FStorage.Document();
    document.SetValue(FPath, QStringLiteral("FormVersion"), IntegerText(0));
    SavePosition(document);
    for (const TStoredProperty& property : StoredProps)
        document.SetValue(FPath, property.Key, property.Text());
    if (OnSaved) OnSaved(document);
}

void TFormStorage::SavePosition(TXmlSettingsDocument& document) {
    // Where the window would be fully in view: a window cut off at an edge (the screen became
    // smaller, a large scale factor) comes back whole; one that no screen shows leaves the stored
    // position as it was.
    const auto frame = FittedIntoScreens(FForm->frameGeometry(), AvailableScreenAreas());
    if (!frame) return;
    // Qt keeps no positions for the minimized and maximized window: "none", as Windows writes it.
    const QString minMax = QStringLiteral("-1,-1,-1,-1");
    const QString normal = QStringLiteral("%1,%2,%3,%4")
                               .arg(frame->left())
                               .arg(frame->top())
                               .arg(frame->left() + frame->width())
                               .arg(frame->top() + frame->height());
    document.SetValue(FPath, QStringLiteral("Flags"), IntegerText(0));
    document.SetValue(FPath, QStringLiteral("PixelsPerInch"), IntegerText(PixelsPerInch(FForm)));
    document.SetValue(FPath, ResolutionKey("MinMaxPos"), minMax);
    document.SetValue(FPath, QStringLiteral("MinMaxPos"), minMax);
    document.SetValue(FPath, ResolutionKey("NormPos"), normal);
    document.SetValue(FPath, QStringLiteral("NormPos"), normal);
}

TFormStorage::TStoredProperty StoredItemIndex(QComboBox* control) {
    return {PropertyKey(control, "ItemIndex"), [control] { return IntegerText(control->currentIndex()); },
            [control](const QString& text) { control->setCurrentIndex(IntegerOfText(text)); }};
}

TFormStorage::TStoredProperty StoredItemIndex(TRadioGroup* control) {
    return {PropertyKey(control, "ItemIndex"), [control] { return IntegerText(control->ItemIndex()); },
            [control](const QString& text) { control->SetItemIndex(IntegerOfText(text)); }};
}

TFormStorage::TStoredProperty StoredValue(QSpinBox* control) {
    return {PropertyKey(control, "Value"), [control] { return FloatText(control->value()); },
            [control](const QString& text) {
                const auto value = FloatOfText(text);
                if (!value || std::isnan(*value)) return;
                // Clamped before rounding: a huge value must not overflow the conversion.
                const double clamped =
                    std::clamp(*value, double(control->minimum()), double(control->maximum()));
                control->setValue(static_cast<int>(std::lround(clamped)));
            }};
}

TFormStorage::TStoredProperty StoredText(QLineEdit* control) {
    return {PropertyKey(control, "Text"), [control] { return control->text(); },
            [control](const QString& text) { control->setText(text); }};
}

TFormStorage::TStoredProperty StoredChecked(QAbstractButton* control) {
    return {PropertyKey(control, "Checked"), [control] { return BooleanText(control->isChecked()); },
            [control](const QString& text) { control->setChecked(BooleanOfText(text)); }};
}

}  // namespace rova
