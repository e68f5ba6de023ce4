// Construction of the CD Ripper page.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

#include "app/Accessibility.h"
#include "app/EncoderQualityControls.h"
#include "app/DriveReadOffset.h"
#include "app/ExtraSettings.h"
#include "app/FreeDbExtraFields.h"
#include "app/FreeDbServers.h"
#include "app/Main.h"
#include "app/ReflowLayout.h"
#include "app/StepSpinBox.h"
#include "app/TrackListModel.h"
#include "app/TrackTitleDelegate.h"
#include "bass/PaintedIcon.h"
#include "bass/TrackMarkIcons.h"

namespace rova {

namespace {

// Starts disabled, so the field takes no input until other code enables it. The limit also cuts
// text set by the program: with 70, a title of 80 characters loses its last ten.
QLineEdit* LimitedEdit(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setEnabled(false);
    return edit;
}

// The buddy gets the focus when the caption's mnemonic is pressed, as with "&Leseversatz:" and
// Alt+L, so the control has to exist before its caption is made.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Everything is drawn in the coordinates of a 64 by 40 area. The plate runs from 1 to 63 and from
// 1 to 39, and the text is centred in the whole area, so both share one centre. The font size is
// in pixels to fit that area whatever the screen's resolution.
QIcon FreeDbLogo() {
    return PaintedIcon(QSize(64, 40), [](QPainter& painter) {
        painter.setBrush(QColor(30, 90, 170));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 62, 38), 6, 6);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, 64, 40), Qt::AlignCenter, QStringLiteral("freedb"));
    });
}

// The button shows only an icon, so the hint doubles as the name a screen reader speaks.
QToolButton* PlayerButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setMinimumSize(40, 32);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

}  // namespace

// Safe to call repeatedly: once the controls are made it returns at once. The order of the steps
// matters, because the settings and handlers reach for controls that BuildCdPage creates, and the
// stored values come in after both.
void TForm1::EnsureCdPage() {
    if (CdPageValues.Made()) return;
    auto* layout = new QVBoxLayout(CdPage);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* built = BuildCdPage();
    // The built page comes without a parent; adding it to this layout hands it to CdPage, which
    // then owns it.
    layout->addWidget(built);
    // On a page already shown the controls show now, not when the event loop next comes round.
    built->show();
    BindCdPageSettings();
    CdPageValues.ControlsMade();
    // Connected before CatchUp, so that a signal a control sends while it takes its waiting value
    // finds its handler.
    BindCdPageHandlers();
    NameForScreenReaders(CdPage);
    CdPageValues.CatchUp();
    // Comes last because the size the page would like depends on the finished controls, including
    // the values just put into them.
    FitToBuiltPage();
}

// The three groups of the right column are built before the drive and track column, so none of
// them may reach for the drive list or the track grid while it is being built. What lies in
// `content` scrolls; the two run buttons belong to `page` and stay in view below it.
QWidget* TForm1::BuildCdPage() {
    auto* page = new QWidget;
    auto* content = new QWidget;
    auto* rightColumn = new QWidget;
    auto* right = new QVBoxLayout(rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(BuildFreeDbGroup());
    right->addWidget(BuildAlbumFields());
    right->addWidget(BuildRipFormatGroup());
    // Takes the spare height, so the three groups keep together at the top of the column.
    right->addStretch();

    // Side by side where the width allows, the track list taking most of the room; the album's
    // fields under it where it does not.
    auto* columns = new TReflowLayout;
    columns->addWidget(BuildDriveAndTrackColumn(), 3);
    columns->addWidget(rightColumn, 1);

    txtCdAusgabeOrdner = Named(new TButtonEdit(content), "txtCdAusgabeOrdner");
    txtCdAusgabeOrdner->setToolTip(QStringLiteral("Ripp Zielverzeichnis."));
    auto* target = new QHBoxLayout;
    target->addWidget(Caption(QStringLiteral("Zielverzeichnis"), txtCdAusgabeOrdner, content));
    target->addWidget(txtCdAusgabeOrdner, 1);

    auto* layout = new QVBoxLayout(content);
    // The columns get all spare height; the target folder's row keeps its own.
    layout->addLayout(columns, 1);
    layout->addLayout(target);

    btnStartRip = Named(new QPushButton(QStringLiteral("Start &Rip."), page), "btnStartRip");
    btnStopRip = Named(new QPushButton(QStringLiteral("&Stop Rip."), page), "btnStopRip");
    QFont bold = btnStartRip->font();
    bold.setBold(true);
    for (auto* button : {btnStartRip, btnStopRip}) {
        button->setEnabled(false);
        button->setFont(bold);
        button->setMinimumSize(110, 40);
    }
    // Has to follow the loop, whose setMinimumSize would set the width back to 110. The start
    // button ends at no less than 130 by 40, the stop button at 110 by 40.
    btnStartRip->setMinimumWidth(130);
    auto* run = new TReflowLayout;
    run->addWidget(btnStartRip);
    run->addWidget(btnStopRip);

    return ScrollingPage(page, content, layout, run);
}

QWidget* TForm1::BuildDriveAndTrackColumn() {
    auto* column = new QWidget;
    column->setMinimumWidth(330);  // room for the titles beside number and time
    CdDrivePanel = Named(new QGroupBox(QStringLiteral("CD/DVD Laufwerk(e)"), column), "CdDrivePanel");
    CdDrivePanel->setToolTip(QStringLiteral("Zuerst CD/DVD Laufwerk auswählen."));
    cbShowCdDrives = Named(new QComboBox(CdDrivePanel), "cbShowCdDrives");
    cbShowCdDrives->setAccessibleName(CdDrivePanel->title());
    // Only the object's spin box goes into the row below; the object itself hangs on the drive
    // panel and is released with it.
    ReadOffset = new TDriveReadOffset(CdDrivePanel);
    ReadOffset->seReadOffset->setEnabled(false);
    auto* driveRow = new QHBoxLayout(CdDrivePanel);
    driveRow->addWidget(cbShowCdDrives, 1);
    driveRow->addWidget(Caption(QStringLiteral("&Leseversatz:"), ReadOffset->seReadOffset, CdDrivePanel));
    driveRow->addWidget(ReadOffset->seReadOffset);

    lblCdStatus = Named(new QLabel(column), "lblCdStatus");
    lblCdStatus->setAlignment(Qt::AlignCenter);
    lblCdStatus->setWordWrap(true);
    // The bold font is set before the height is measured further down, so the reserved line fits
    // the text as it is shown. Just one line is reserved: a text that wraps to a second one still
    // makes the label grow.
    QFont emphasis = lblCdStatus->font();
    emphasis.setBold(true);
    lblCdStatus->setFont(emphasis);
    lblCdStatus->setVisible(false);
    // Its line stays reserved: the page keeps its size when the text comes and goes.
    lblCdStatus->setMinimumHeight(lblCdStatus->fontMetrics().height());
    // A hidden widget normally gives its room back to the layout; this flag keeps it. The policy
    // is changed on a copy and set again, so its other parts stay as they were.
    QSizePolicy keepRoom = lblCdStatus->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblCdStatus->setSizePolicy(keepRoom);

    PanelCdTracks = Named(new QGroupBox(QStringLiteral("CD Titel"), column), "PanelCdTracks");
    // Disabling the group disables the grid in it as well, so no row can be renamed or picked
    // until the group is enabled.
    PanelCdTracks->setEnabled(false);
    // Has to be filled before the delegate and the menu entries below, which take their icons from
    // it; indexing the empty list would fail.
    CdTrackGridImageList = MakeTrackMarkIcons();
    CdTracksGrid = Named(new QTreeView(PanelCdTracks), "CdTracksGrid");
    CdTracksGrid->setAccessibleName(PanelCdTracks->title());
    // The model comes before the header calls: a section has to exist before its resize mode can
    // be set, and the sections come from the model's columns.
    CdTracksGrid->setModel(CdTracks);
    CdTracksGrid->header()->setSectionsClickable(false);
    CdTracksGrid->header()->setStretchLastSection(false);
    // The title column takes whatever width the others leave. The last section's own stretching is
    // switched off above, as it would compete for that room.
    CdTracksGrid->header()->setSectionResizeMode(TrackListModel::TitleColumn, QHeaderView::Stretch);
    const QFontMetrics metrics = CdTracksGrid->fontMetrics();
    // The wider of a fixed minimum and the measured text plus a margin, so large fonts are not
    // cut. If "Nr. 00" measures 20 pixels, 28 is below the minimum and the column gets 30; if it
    // measures 40, it gets 48. The two widths below work the same way.
    CdTracksGrid->setColumnWidth(TrackListModel::NumberColumn,
                                 std::max(30, metrics.horizontalAdvance(QStringLiteral("Nr. 00")) + 8));
    CdTracksGrid->setColumnWidth(TrackListModel::TimeColumn,
                                 std::max(70, metrics.horizontalAdvance(QStringLiteral("Spieldauer")) + 16));
    CdTracksGrid->setColumnWidth(TrackListModel::VerdictColumn,
                                 std::max(60, metrics.horizontalAdvance(QStringLiteral("AccurateRip")) + 16));
    CdTracksGrid->setRootIsDecorated(false);
    // The view then measures one row and takes its height for all, so the model and the delegate
    // must not ask for rows of differing heights.
    CdTracksGrid->setUniformRowHeights(true);
    CdTracksGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CdTracksGrid->setIconSize(QSize(16, 16));
    // A title is renamed by a slow second click or F2; a double click plays the track.
    CdTracksGrid->setItemDelegate(new TrackTitleDelegate(CdTrackGridImageList, CdTracksGrid));
    // Replaces the view's default triggers, which include the double click and would open the
    // title editor while the track is being started.
    CdTracksGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Odd rows tinted.
    CdTracksGrid->setAlternatingRowColors(true);
    QPalette tint = CdTracksGrid->palette();
    tint.setColor(QPalette::AlternateBase, QColor(238, 244, 253));
    CdTracksGrid->setPalette(tint);
    CdTracksGrid->setToolTip(QStringLiteral("Menü rechte\r\nMaustaste"));
    CdTracksGrid->setMinimumHeight(190);

    PopUpCdGrid = Named(new QMenu(this), "PopUpCdGrid");
    checkAll = Named(PopUpCdGrid->addAction(CdTrackGridImageList[tmRipped], QStringLiteral("Alle markieren")), "checkAll");
    PopUpCdGrid->addSeparator();
    CheckAllClear = Named(PopUpCdGrid->addAction(CdTrackGridImageList[tmStopped], QStringLiteral("Markierung aufheben")),
                          "CheckAllClear");
    CdTracksGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling view reports the position relative to its viewport, not to its outer frame;
    // mapping it through the grid itself would put the menu off by the header's height. popup()
    // returns at once, so the choice arrives later through the actions' signals.
    connect(CdTracksGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopUpCdGrid->popup(CdTracksGrid->viewport()->mapToGlobal(at)); });
    (new QVBoxLayout(PanelCdTracks))->addWidget(CdTracksGrid);

    CdPlayerPanel = Named(new QGroupBox(QStringLiteral("CD Player"), column), "CdPlayerPanel");
    btnCdBack = Named(PlayerButton(CdPlayerPanel, QStyle::SP_MediaSkipBackward, QStringLiteral("Zurück")), "btnCdBack");
    btnCdPlay = Named(PlayerButton(CdPlayerPanel, QStyle::SP_MediaPlay, QStringLiteral("Abspielen")), "btnCdPlay");
    btnCdStop = Named(PlayerButton(CdPlayerPanel, QStyle::SP_MediaStop, QStringLiteral("Stopp")), "btnCdStop");
    btnCdForward = Named(PlayerButton(CdPlayerPanel, QStyle::SP_MediaSkipForward, QStringLiteral("Vor")), "btnCdForward");
    auto* player = new QHBoxLayout(CdPlayerPanel);
    // With a matching stretch after the buttons, this keeps them centred in the panel.
    player->addStretch();
    for (auto* button : {btnCdBack, btnCdPlay, btnCdStop, btnCdForward}) player->addWidget(button);
    player->addStretch();

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CdDrivePanel);
    layout->addWidget(lblCdStatus);
    // The only part with a stretch: a taller window gives its extra height to the track list.
    layout->addWidget(PanelCdTracks, 1);
    layout->addWidget(CdPlayerPanel);
    return column;
}

QWidget* TForm1::BuildFreeDbGroup() {
    FreeDbPanel = Named(new QGroupBox(QStringLiteral("Free DB Server:")), "FreeDbPanel");
    // Clearing the group's tick disables everything inside it. A proxy field therefore takes input
    // only when the panel is enabled, its tick is set and the field itself has been enabled.
    FreeDbPanel->setCheckable(true);
    FreeDbPanel->setChecked(true);
    FreeDbPanel->setEnabled(false);

    Image1 = Named(new QToolButton(FreeDbPanel), "Image1");
    Image1->setIcon(FreeDbLogo());
    Image1->setIconSize(QSize(64, 40));
    Image1->setAutoRaise(true);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QStringLiteral("FreeDB Webseite"));
    Image1->setToolTip(QStringLiteral(
        "Rova Recorder bezieht Daten von Musik CDs durch das Internet von FreeDB, der freien Internet Musik "
        "Datenbank.\r\nHier klicken um die FreeDB Webseite zu öffnen."));
    cbFreeDbServer = Named(new QComboBox(FreeDbPanel), "cbFreeDbServer");
    cbFreeDbServer->setAccessibleName(QStringLiteral("FreeDB Server"));
    // Rows are added in the order of the server table, so a row's number in the list is also its
    // number there. Disabling a single row relies on the combo box's default model, a
    // QStandardItemModel; with another model the cast would yield null.
    for (int row = 0; row < FreeDbServerCount(); ++row) {
        cbFreeDbServer->addItem(FreeDbServerRowText(row));
        // A gone server's row stays (stored row numbers keep their server) but cannot be chosen.
        if (!FreeDbServerAnswers(row)) qobject_cast<QStandardItemModel*>(cbFreeDbServer->model())->item(row)->setEnabled(false);
    }
    // It takes the room the panel has; at its narrowest a server's host name still shows, so that
    // the album column keeps its place beside the tracks on small screens. The list itself opens as
    // wide as its rows.
    cbFreeDbServer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under the policy set above, the width the list asks for comes from 24 times the width of an
    // "X", not from its longest row.
    cbFreeDbServer->setMinimumContentsLength(24);
    cbFreeDbServer->setToolTip(QStringLiteral(
        "Auswahl der FreeDB Server. Sollte einer der Server nicht reagieren, wählen Sie einen anderen aus der Liste aus."));
    btnFreeDBRequest = Named(new QPushButton(QStringLiteral("GO"), FreeDbPanel), "btnFreeDBRequest");
    btnFreeDBRequest->setToolTip(
        QStringLiteral("Eine bestehende Internet-Verbindung ist Voraussetzung für den Transfer der Daten!"));
    btnFreeDBRequest->setMaximumWidth(48);

    cbUseProxy = Named(new QCheckBox(QStringLiteral("Ich benutze einen Proxy Server"), FreeDbPanel), "cbUseProxy");
    cbUseProxy->setToolTip(QStringLiteral(
        "Falls Sie einen Proxy Server benutzen wählen Sie diese Option aus. Geben Sie anschließend die Proxy- Daten "
        "in die Textfelder ein."));
    txtProxyServer = Named(LimitedEdit(FreeDbPanel, 70), "txtProxyServer");
    txtProxyUserName = Named(LimitedEdit(FreeDbPanel, 70), "txtProxyUserName");
    // 32767 is the length QLineEdit allows by default, so the password gets no tighter limit of
    // its own. The echo mode below changes only what is displayed; text() still returns what was
    // typed.
    txtProxyPasswort = Named(LimitedEdit(FreeDbPanel, 32767), "txtProxyPasswort");
    txtProxyPasswort->setEchoMode(QLineEdit::Password);
    // Five characters hold the highest port number, 65535. The limit concerns the length only, not
    // the value or the kind of characters.
    txtProxyPort = Named(LimitedEdit(FreeDbPanel, 5), "txtProxyPort");
    txtProxyPort->setMaximumWidth(64);

    FreeDbProgressDialog = Named(new QProgressDialog(QStringLiteral("FreeDB Abfrage:"), QStringLiteral("Abbrechen"), 0, 100, this),
                                 "FreeDbProgressDialog");
    FreeDbProgressDialog->setWindowTitle(QStringLiteral("FreeDB"));
    // The dialog's own bar is replaced so that it can carry a name for screen readers. The dialog
    // takes its range from the new bar, and a fresh QProgressBar runs from 0 to 100, the same
    // range the constructor was given.
    auto* freeDbBar = new QProgressBar(FreeDbProgressDialog);
    freeDbBar->setAccessibleName(QStringLiteral("FreeDB Fortschritt"));
    FreeDbProgressDialog->setBar(freeDbBar);
    // While a modal progress dialog is showing, setValue() processes pending events, so other
    // handlers can run in the middle of an update.
    FreeDbProgressDialog->setWindowModality(Qt::WindowModal);
    // Shown only when a lookup asks for it, never by the dialog's own timer.
    FreeDbProgressDialog->reset();
    FreeDbProgressDialog->hide();
    TimerFreeDb = Named(new QTimer(this), "TimerFreeDb");
    // Ten ticks a second once started; it is not started here.
    TimerFreeDb->setInterval(100);

    auto* layout = new QGridLayout(FreeDbPanel);
    // The logo spans the first two rows, beside the server list and the proxy box. Columns 1 and 3
    // share the spare width, so the proxy's text fields grow while the captions keep their size.
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(cbFreeDbServer, 0, 1, 1, 3);
    layout->addWidget(btnFreeDBRequest, 0, 4);
    layout->addWidget(cbUseProxy, 1, 1, 1, 4);
    layout->addWidget(Caption(QStringLiteral("ProxyServer:"), txtProxyServer, FreeDbPanel), 2, 0);
    layout->addWidget(txtProxyServer, 2, 1);
    layout->addWidget(Caption(QStringLiteral("Port:"), txtProxyPort, FreeDbPanel), 2, 2, Qt::AlignRight);
    layout->addWidget(txtProxyPort, 2, 3, 1, 2);
    layout->addWidget(Caption(QStringLiteral("Benutzer:"), txtProxyUserName, FreeDbPanel), 3, 0);
    layout->addWidget(txtProxyUserName, 3, 1);
    layout->addWidget(Caption(QStringLiteral("Passwort:"), txtProxyPasswort, FreeDbPanel), 3, 2, Qt::AlignRight);
    layout->addWidget(txtProxyPasswort, 3, 3, 1, 2);
    // Rows 0 to 3 are taken by the lines above, which makes 4 the first free one. A further row
    // put in before this has to raise the number.
    FreeDbFields = new FreeDbExtraFields(FreeDbPanel, layout, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    return FreeDbPanel;
}

QWidget* TForm1::BuildAlbumFields() {
    auto* fields = new QWidget;
    txtCdAlbum = Named(LimitedEdit(fields, 70), "txtCdAlbum");
    txtCdArtist = Named(LimitedEdit(fields, 70), "txtCdArtist");
    txtCdYear = Named(LimitedEdit(fields, 4), "txtCdYear");
    txtCdYear->setMaximumWidth(64);
    auto* layout = new QGridLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Caption(QStringLiteral("Album:"), txtCdAlbum, fields), 0, 0);
    layout->addWidget(txtCdAlbum, 0, 1);
    layout->addWidget(Caption(QStringLiteral("Künstler:"), txtCdArtist, fields), 1, 0);
    layout->addWidget(txtCdArtist, 1, 1);
    layout->addWidget(Caption(QStringLiteral("Jahr:"), txtCdYear, fields), 2, 0);
    layout->addWidget(txtCdYear, 2, 1, Qt::AlignLeft);
    imgCdCover = Named(new QLabel(fields), "imgCdCover");
    imgCdCover->setAccessibleName(QStringLiteral("Cover"));
    imgCdCover->setAlignment(Qt::AlignCenter);
    // The square is as high as three edit fields, matching the three rows it spans. With fields 24
    // pixels high it is 72 by 72, and as the rows also have spacing between them, the cover does
    // not push them apart. The size is worked out once, when the page is built.
    const int coverSide = 3 * txtCdAlbum->sizeHint().height();
    imgCdCover->setFixedSize(coverSide, coverSide);
    // Unlike the status line, the hidden cover keeps no room: the fields use its width until it is
    // shown.
    imgCdCover->setVisible(false);
    layout->addWidget(imgCdCover, 0, 2, 3, 1, Qt::AlignTop);
    return fields;
}

namespace {
// The choices are stored under these names. With a different name the stored choice would no
// longer be found and the box would start ticked again. The handler below keeps just the pointer
// to the name, so it has to point to text that lives as long as the program, as these literals do.
const char* const kAccurateRipKey = "AccurateRip/Verify";
const char* const kReplayGainKey = "Rip/ReplayGain";

// The box is on until the user clears it; the extra settings keep it as it is switched.
void KeepInExtraSettings(QCheckBox* box, const char* key) {
    // Set before the connection is made, so loading writes nothing back: until the box is first
    // switched, the settings hold no entry and the default, on, applies. Afterwards every change
    // is stored at once, whether the user or the program made it.
    box->setChecked(OpenExtraSettings()->value(QString::fromLatin1(key), true).toBool());
    QObject::connect(box, &QCheckBox::toggled, box,
                     [key](bool on) { OpenExtraSettings()->setValue(QString::fromLatin1(key), on); });
}
}  // namespace

QWidget* TForm1::BuildRipFormatGroup() {
    auto* row = new QWidget;
    // The choices stand in the order that FileSinks() follows: MP3, Ogg Vorbis, WAV, FLAC, Opus. A
    // change of order has to be made in both places.
    RipFormatGroup = Named(new TRadioGroup(QStringLiteral("Ripp- Format"), {"MP3", "OGG", "WAVE", "FLAC", "OPUS"}, 5),
                           "RipFormatGroup");
    RipFormatGroup->setEnabled(false);
    CdRipMp3BitRate = Named(new QComboBox(RipFormatGroup), "CdRipMp3BitRate");
    CdRipMp3BitRate->setAccessibleName(QStringLiteral("MP3 Bitrate"));
    CdRipMp3BitRate->addItems(Mp3BitRateItems());
    CdRipMp3BitRate->setToolTip(QStringLiteral("MP3 Bitrate. Je höher um so besser\r\ndie Qualität und größer die Datei."));
    CdRipOggBitRate = Named(new TStepSpinBox(10, 100, 10, 40, RipFormatGroup), "CdRipOggBitRate");
    CdRipOggBitRate->setAccessibleName(QStringLiteral("OGG Qualität"));
    // The quality controls share one cell, so all but one start hidden; the MP3 list is the one
    // left showing. WAVE has no such control.
    CdRipOggBitRate->setVisible(false);
    CdRipOggBitRate->setToolTip(
        QStringLiteral("OGG Kompression. Je höher um so \r\nbesser die Qualität und größer die Datei."));
    CdRipFlacLevel = Named(NewFlacLevelControl(RipFormatGroup), "CdRipFlacLevel");
    CdRipFlacLevel->setAccessibleName(QStringLiteral("FLAC Kompression"));
    CdRipFlacLevel->setVisible(false);
    CdRipOpusBitRate = Named(NewOpusBitRateControl(RipFormatGroup), "CdRipOpusBitRate");
    CdRipOpusBitRate->setAccessibleName(QStringLiteral("Opus Bitrate (kbit/s)"));
    CdRipOpusBitRate->setVisible(false);
    // Below the one row of format choices, one over the other: only the chosen format's control shows.
    auto* grid = static_cast<QGridLayout*>(RipFormatGroup->layout());
    // Runs after all four controls exist, since the list would otherwise hand null pointers to the
    // grid. The cast above is unchecked and relies on TRadioGroup laying itself out with a
    // QGridLayout. Row 0 holds the choices, and each control spans both columns of row 1.
    for (QWidget* quality : RipQualityControls()) grid->addWidget(quality, 1, 0, 1, 2);

    // Not tied to the extra settings here, unlike the two boxes that follow.
    cbTempStringList = Named(new QCheckBox(QStringLiteral("Playlist"), row), "cbTempStringList");
    cbTempStringList->setToolTip(QStringLiteral("Nach dem Ripp-Vorgang\r\nPlayliste erstellen."));

    cbReplayGain = Named(new QCheckBox(QStringLiteral("ReplayGain-Werte schreiben"), row), "cbReplayGain");
    cbReplayGain->setToolTip(QStringLiteral(
        "Die Lautheit jedes Titels und der ganzen CD beim Lesen messen\r\nund als ReplayGain-Werte in die Dateien "
        "schreiben (nicht bei WAVE)."));
    KeepInExtraSettings(cbReplayGain, kReplayGainKey);

    cbAccurateRip = Named(new QCheckBox(QStringLiteral("Mit AccurateRip prüfen"), row), "cbAccurateRip");
    cbAccurateRip->setToolTip(
        QStringLiteral("Nach dem Ripp-Vorgang jeden Titel mit der AccurateRip-Datenbank vergleichen\r\n"
                       "und Protokoll und Cue-Datei neben die Dateien schreiben."));
    KeepInExtraSettings(cbAccurateRip, kAccurateRipKey);

    // The playlist and AccurateRip boxes beside the formats, the ReplayGain box under them: the
    // column keeps its width.
    auto* options = new QVBoxLayout;
    // Pushes the two boxes down, level with the lower edge of the format group.
    options->addStretch(1);
    options->addWidget(cbTempStringList);
    options->addWidget(cbAccurateRip);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RipFormatGroup, 0, 0);
    layout->addLayout(options, 0, 1);
    layout->addWidget(cbReplayGain, 1, 0, 1, 2);
    // The format group takes the spare width; the boxes beside it keep to what their texts need.
    layout->setColumnStretch(0, 1);
    return row;
}

}  // namespace rova
