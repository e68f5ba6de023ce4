#pragma once
// The main window: the Record page, the CD Ripper page, the window menu and the tray icon.
// The controls carry the names the handlers and the settings file know them by (also as their
// objectName). Main thread only.
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/ButtonEdit.h"
#include "app/DirectoryDialog.h"
#include "app/FreeDbLookup.h"
#include "app/HintDisplay.h"
#include "app/LaterControls.h"
#include "app/MusicBrainzLookup.h"
#include "app/NeedleMeter.h"
#include "app/NotificationPopup.h"
#include "app/RadioGroup.h"
#include "app/RipController.h"
#include "app/RecordingController.h"
#include "app/RemainingTimeLabel.h"
#include "app/RollUpGroupBox.h"
#include "app/ScrollingLabel.h"
#include "app/SevenSegmentDisplay.h"
#include "app/SettingsStores.h"
#include "app/TimePanel.h"
#include "app/TrackListModel.h"
#include "app/TrayGauge.h"
#include "app/UStopwatchLabel.h"
#include "audio/ACS_Audio.h"
#include "audio/ACS_CDROM.h"
#include "audio/ACS_DXAudio.h"
#include "audio/ACS_Flac.h"
#include "audio/ACS_LAME.h"
#include "audio/ACS_Misc.h"
#include "audio/ACS_Opus.h"
#include "audio/ACS_Vorbis.h"
#include "audio/ACS_Wave.h"
#include "audio/OutputFormat.h"
#include "audio/RipSession.h"
#include "bass/BassControls.h"
#include "bass/CdPlayerState.h"
#include "cddb/CDDBConnect.h"
#include "musicbrainz/CoverArtClient.h"
#include "platform/Component.h"
#include "platform/DeviceWatch.h"
#include "platform/ErrorRouting.h"

namespace rova {

class TForm2;
class FreeDbExtraFields;
class TDriveReadOffset;

// The items of both MP3 bit-rate lists, in kbit/s.
const QStringList& Mp3BitRateItems();

class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up work once the window exists: error handler, start-up texts, the format controls,
    // the command line (parameters without the program name).
    void FormCreate(const QStringList& parameters);
    // The application-wide error handler.
    void FehlerFang(const ErrorSender& sender, const std::exception& error);
    void HandleCommandLine(const QStringList& parameters);
    // The controls and state the BASS routines act on.
    bass::TBassControls BassControls();
    // Whether the CD player plays, and its stream.
    bass::TCdPlayerState& CdPlayer() { return CdPlayerState; }
    // BASS is set up for the chosen recording device.
    bool RecordModuleReady() const { return RecordModuleSetUp; }

private:
    bass::TCdPlayerState CdPlayerState;
    bool RecordModuleSetUp = false;

public:

    TForm2* Form2 = nullptr;  // the rip and FreeDB dialog, made by the program entry

    // ---- Components: owned by the window through `Components`, released with it
    TComponent Components;
    TMP3Out* MP3Out1;
    TVorbisOut* VorbisOut1;
    TWaveOut* WaveOut1;
    TFlacOut* FlacOut1;
    TOpusOut* OpusOut1;
    TNULLOut* NULLOut1;
    TCDIn* CDRippIn;
    TCDDBConnect* CDDBConnect;
    // At most one capture source exists at a time; the input selection creates and frees them.
    TAudioIn* WaveInSource = nullptr;
    TDXAudioIn* DXSource = nullptr;

    // ---- Run state shared by recording and ripping
    TACSOutput* ActiveOutput = nullptr;  // the sink of the current recording or test

    // ---- Pages
    QTabWidget* PageControl1;
    QWidget* RecordPage;
    QWidget* CdPage;
    QToolButton* btnWindowMenu;

    // ---- Record page: tags
    TRollUpGroupBox* PropertyGroup;
    QLineEdit* txtSoundTitle;
    QLineEdit* txtSoundArtist;
    QLineEdit* txtSoundAlbum;
    QLineEdit* txtSoundComment;
    QLineEdit* txtSoundYear;
    QLineEdit* txtSoundTrackNumber;
    QPushButton* btnReset;
    // ---- Record page: level and volume
    QGroupBox* LevelPanel;
    TNeedleMeter* LeftMeter;
    TNeedleMeter* rightMeter;
    QSlider* tbRecordVolume;
    QSlider* tbWaveVolume;
    QLabel* lblMaster;
    QLabel* bsSkinLabel1;
    QCheckBox* cbAutoLevel;
    // ---- Record page: format
    TRadioGroup* rgFormat;
    QLabel* lblBitRate;
    QComboBox* cbBitRate;
    QLabel* lblOggQuality;
    QSpinBox* OggCompression;
    QLabel* lblFlacLevel;
    QSpinBox* FlacLevel;
    QLabel* lblOpusBitRate;
    QComboBox* cbOpusBitRate;
    QComboBox* cbHerz;
    // ---- Record page: duration and countdown
    QGroupBox* DurationPanel;
    QCheckBox* cbTimeEdit;
    QLineEdit* TimeEdit;
    QSlider* TimeSlider;
    TSevenSegmentDisplay* lblCountDown;
    QPushButton* btnStopCountDown;
    QTimer* CountDownTimer;
    // ---- Record page: input
    QGroupBox* InputPanel;
    QRadioButton* cbWaveSoundInput;
    QRadioButton* cbDirectSoundInput;
    QComboBox* CDevices;
    QComboBox* cbRecordSource;
    QCheckBox* cbRecordTest;
    // ---- Record page: target, time panel, run control
    TButtonEdit* txtSaveFile;
    TSelectDirectoryDialog* SelectDirectoryDialog;
    TScrollingLabel* lblShowSaveFile;
    TTimePanel* TimePanel;
    TStopwatchLabel* StopWatch;
    TRemainingTimeLabel* lblRemainingTime;
    QLabel* lblRecInKb;
    QPushButton* btnStartRecord;
    QPushButton* btnPauseRecord;
    QPushButton* btnStopRecord;
    QTimer* Timer1;

    // ---- CD page: built when it is first shown (EnsureCdPage); until then its controls are null,
    // and what the settings restore into them waits in CdPageValues. The track rows exist from the start.
    QGroupBox* CdDrivePanel = nullptr;
    QComboBox* cbShowCdDrives = nullptr;
    QGroupBox* PanelCdTracks = nullptr;
    // Says why there are no tracks to rip (no drive, no audio CD); hidden otherwise.
    QLabel* lblCdStatus = nullptr;
    QLabel* imgCdCover = nullptr;  // the release's front cover beside the album fields, small
    TrackListModel* CdTracks = nullptr;  // the tracks of the disc, shown by CdTracksGrid
    QTreeView* CdTracksGrid = nullptr;
    QList<QIcon> CdTrackGridImageList;  // the rows' marks as the grid paints them
    QMenu* PopUpCdGrid = nullptr;
    QAction* checkAll = nullptr;
    QAction* CheckAllClear = nullptr;
    QGroupBox* CdPlayerPanel = nullptr;
    QToolButton* btnCdBack = nullptr;
    QToolButton* btnCdPlay = nullptr;
    QToolButton* btnCdStop = nullptr;
    QToolButton* btnCdForward = nullptr;
    // ---- CD page: FreeDB
    QGroupBox* FreeDbPanel = nullptr;
    QToolButton* Image1 = nullptr;  // the FreeDB logo; opens the web site
    QComboBox* cbFreeDbServer = nullptr;
    FreeDbExtraFields* FreeDbFields = nullptr;  // e-mail address and typed server
    QCheckBox* cbUseProxy = nullptr;
    QLineEdit* txtProxyServer = nullptr;
    QLineEdit* txtProxyPort = nullptr;
    QLineEdit* txtProxyUserName = nullptr;
    QLineEdit* txtProxyPasswort = nullptr;
    QPushButton* btnFreeDBRequest = nullptr;
    QProgressDialog* FreeDbProgressDialog = nullptr;
    QTimer* TimerFreeDb = nullptr;
    // ---- CD page: album, format, target, run control
    QLineEdit* txtCdAlbum = nullptr;
    QLineEdit* txtCdArtist = nullptr;
    QLineEdit* txtCdYear = nullptr;
    TRadioGroup* RipFormatGroup = nullptr;
    QComboBox* CdRipMp3BitRate = nullptr;
    QSpinBox* CdRipOggBitRate = nullptr;
    QSpinBox* CdRipFlacLevel = nullptr;
    QComboBox* CdRipOpusBitRate = nullptr;
    QCheckBox* cbTempStringList = nullptr;
    QCheckBox* cbReplayGain = nullptr;
    QCheckBox* cbAccurateRip = nullptr;  // "AccurateRip/Verify" in the extra settings
    TDriveReadOffset* ReadOffset = nullptr;  // the drive's "Leseversatz" field
    TButtonEdit* txtCdAusgabeOrdner = nullptr;
    QPushButton* btnStartRip = nullptr;
    QPushButton* btnStopRip = nullptr;

    // ---- Window menu (also the tray icon's menu), tray, notices
    QMenu* PopupMenu1;
    QAction* PopMinToTray;
    QAction* StayonTop1;
    QAction* NoHintShow;
    QAction* N3;
    QActionGroup* TrayRunGroup;
    QAction* xBtnTrayRecord;
    QAction* xBtnTrayStop;
    QAction* xBtnTrayPause;
    QAction* N5;
    QAction* FullDuplexCheck;
    QAction* N1;
    QAction* About1;
    QAction* N2;
    TTrayPeak* TrayPeak;
    TPopupInfo* PopupInfo;
    THintDisplay* HintDisplay;  // shows every control's hint; its switch turns all hints off

    // ---- Record page helpers
    void rgFormatClick();
    void cbTimeEditClick();
    void TimeSliderChange();
    void CountDownTimerTimer();
    void btnStopCountDownClick();
    void lblCountDownMouseMove();
    void btnStartRecordMouseMove();
    void btnResetClick();
    void txtSaveFileButtonClick();
    void txtSoundYearKeyPress(QChar& key);
    void txtSoundTrackNumberKeyPress(QChar& key);
    void txtSoundTitleKeyPress(QChar& key);
    void txtSoundArtistKeyPress(QChar& key);
    void txtSoundAlbumKeyPress(QChar& key);
    void txtSoundCommentKeyPress(QChar& key);
    void lblShowSaveFileMouseEnter();
    void lblShowSaveFileMouseLeave();

    // ---- Recording (MainRecording.cpp)
    void btnStartRecordClick();
    void btnPauseRecordClick();
    void btnStopRecordClick();
    void cbRecordTestClick();
    // Completion and failure of the three file sinks, for recordings and rip tracks alike.
    void VorbisOut1Done(TComponent* Sender);
    void VorbisOut1ThreadException(TComponent* Sender, const std::exception& E);
    void NULLOut1ThreadException(TComponent* Sender, const std::exception& E);
    // The recording from the Record page, its countdown and its failure; the handlers above
    // forward to it.
    std::unique_ptr<TRecordingController> Recorder;

    // ---- Start-up and shutdown (MainStartup.cpp)
    // Stops what runs so its file is complete, then releases BASS, tmp.rova and the capture source.
    void FormClose();
    // Where LoadBassLibraries looks for libbass.so: where our own libraries lie (DynamicLibrary).
    std::string BassFolder;
    // Set when there is nothing to record from; the program then ends.
    bool ApplicationEnding = false;

    // ---- Input selection and sound-card checks (MainInputSelection.cpp)
    void CreateWaveInSource();
    void CreateDXSource();
    void ListeAufnahmeControls();
    void cbWaveSoundInputClick();
    void cbDirectSoundInputClick();
    void CDevicesChange();
    void cbRecordSourceChange();
    void cbRecordSourceDropDown();
    void cbRecordSourceCloseUp();
    void RecordPageShow();
    void FullDuplexCheckClick();
    QString SoundCardName();
    // The full-duplex probe of the sound card; tests put in what other hardware would answer.
    std::function<int()> FullDuplexProbe;
    // The three file sinks, and those with the record test's null sink.
    // In the order of the format choices: MP3, Ogg Vorbis, WAV, FLAC, Opus.
    std::array<TACSFileOut*, 5> FileSinks() const { return {MP3Out1, VorbisOut1, WaveOut1, FlacOut1, OpusOut1}; }
    TACSFileOut* FileSink(OutputFormat format) const { return FileSinks()[WindowIndex(format)]; }
    std::array<TACSOutput*, 6> AllSinks() const {
        return {MP3Out1, VorbisOut1, WaveOut1, FlacOut1, OpusOut1, NULLOut1};
    }
    // The capture source of the chosen kind, nullptr when it could not be created.
    TACSInput* SelectedSource() const;

    // ---- Level meters and volume (MainMeters.cpp)
    void Timer1Timer();
    void cbAutoLevelClick();
    void tbRecordVolumeChange();
    void tbWaveVolumeChange();

    // ---- CD page (MainCdTracks.cpp: drives, rows, page state; MainCdRipping.cpp: the rip)
    // Builds the page's controls unless they exist, with what the settings restored meanwhile.
    void EnsureCdPage();
    // Stored values of the page's controls while the page is not built.
    TLaterControls CdPageValues;
    void CdPageShow();
    void FillCdTrackGrid();
    // Shows on the page why nothing can be ripped: no drive, or no audio track in it.
    void ShowCdStatus();
    void cbShowCdDrivesChange();
    void RipFormatGroupClick();
    // The CD page's quality controls of MP3, Ogg Vorbis, FLAC and Opus, in this order.
    std::vector<QWidget*> RipQualityControls() const;
    void txtCdAusgabeOrdnerButtonClick();
    void checkAllClick();
    void CheckAllClearClick();
    void EnableRipControls();
    void DisableRipControls();
    bool AnyTrackChecked();
    void btnStartRipClick();
    void btnStopRipClick();
    void RipCheckedTracks();
    void MP3Out1Progress(TComponent* Sender);
    void VorbisOut1Progress(TComponent* Sender);
    void WaveOut1Progress(TComponent* Sender);
    // Adds the row of `track` (1-based) with its playing time; raises "Track out of range." for a
    // track the disc does not have.
    void AddTrackRow(const QString& title, int track);
    void BindCdPageHandlers();
    // The settings' side of the page once built: the rip format's extra settings and the proxy password.
    void BindCdPageSettings();
    // The shared progress step of the three sinks during a recording: the volume slider follows
    // the system's wave volume.
    void FollowWaveVolume();
    // The rip of the ticked rows, its checks, marks and dialog; the handlers above forward to it.
    std::unique_ptr<TRipController> Ripper;
    void CreateRipper();

    // ---- FreeDB lookup (MainFreeDb.cpp)
    void SetupFreeDbConnection();
    void btnFreeDBRequestClick();
    // A match chosen in Form2: its entry is read.
    void AlbumsListBox(const QString& match);
    // Form2's chosen matches come to AlbumsListBox.
    void ConnectFreeDbDialog();
    void ShowFreeDbProgressBar();
    void TimerFreeDbTimer();
    void cbUseProxyClick();
    void txtProxyPortKeyPress(QChar& key);
    void txtCdYearKeyPress(QChar& key);
    void Image1Click();
    void cbFreeDbServerDropDown();
    void cbFreeDbServerCloseUp();
    void CreateFreeDbLookup();
    void BindFreeDbHandlers();
    // Row of the track the CD player plays, -1 when none plays.
    int PlayingTrackRow();
    // Marks the playing row again after the rows were rebuilt (if the new grid still has it).
    void RemarkPlayingRow(int row);
    // One row per title ("/" becomes "-"); raises for a title beyond the disc's tracks.
    void AddTitleRows(const std::vector<std::string>& titles, bool dropQuotesAndQuestionMarks);
    // The lookup, its drive letter and its sequence; the handlers above forward to it.
    std::unique_ptr<TFreeDbLookup> FreeDb;

    // Album, artist and track titles from the disc's CD-Text, when it carries any (MainCdText.cpp).
    void FillFromCdText();
    // ---- MusicBrainz lookup (MainMusicBrainz.cpp), the second source the FreeDB page offers
    // With MusicBrainz as the source: looks the disc up and fills the fields, or offers the releases
    // in the match list; returns false, doing nothing, with FreeDB as the source.
    bool LookUpInMusicBrainz(int playingRow);
    // When the match list offers MusicBrainz releases: fills the fields from the chosen one and
    // returns true; false when the list holds CDDB matches.
    bool ChooseMusicBrainzRelease();
    void FillFromMusicBrainzRelease(const TMusicBrainzRelease& release, int playingRow);
    std::unique_ptr<TMusicBrainzLookup> MusicBrainz = std::make_unique<TMusicBrainzLookup>();
    // ---- The release's front cover from the Cover Art Archive (MainCoverArt.cpp): shown beside
    // the album fields and given to the rip, which embeds it and saves it beside the files.
    void FetchCdCover(const TMusicBrainzRelease& release);
    // No cover: for another disc, or fields from another source.
    void ClearCdCover();
    std::unique_ptr<TCoverArtClient> CoverArt = std::make_unique<TCoverArtClient>();
    std::shared_ptr<const CoverImage> CdCover;

    // ---- Window menu, tray and device change (MainTray.cpp, MainDeviceChange.cpp)
    void PopMinToTrayClick();
    void StayonTop1Click();
    void NoHintShowClick();
    void xBtnTrayRecordClick();
    void xBtnTrayStopClick();
    void xBtnTrayPauseClick();
    void About1Click();
    // A drive or disc came or went: re-reads the CD's tracks.
    void WMDeviceChange();
    TDeviceWatch* DeviceWatch;

    // ---- Settings file (MainSettings.cpp)
    // Declared last, so destroyed first, while the controls still exist: the form storage saves
    // them if no close did, then the file storage writes RecConfig.xml.
    std::unique_ptr<TSettingsStores> Settings;
    // Puts the restored proxy password into its field.
    void MasterStoreStoredValues0Restore(const QString& value);
    // The user changed the proxy password: the next save keeps it.
    void txtProxyPasswortKeyUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildRecordPage();
    // The first size, at the first show (when start-up has filled the pages): the stored one or
    // what the pages would like, within the screen's free area.
    void SizeForScreen();
    // A page built after the first show: a window with the size the program gave it becomes as
    // large as the pages now would like, within the screen.
    void FitToBuiltPage();
    // Lays out now what has asked for a new layout, and what that layout asks for in turn.
    void SettleLayouts();
    // Into the extra settings when the settings are saved, if the user chose it: a size the
    // program had to give (a small screen) does not replace the one kept for larger screens.
    void SaveWindowSize();
    // Shrinks the shown window to its screen's free area, frame included, and moves it fully in.
    void KeepOnScreen();
    // Lays out `page`: its `content` (laid out by `contentLayout`) scrolls when the window is too
    // small for it; `foot`, the buttons that start and stop work, stays below, always in view.
    QWidget* ScrollingPage(QWidget* page, QWidget* content, QLayout* contentLayout, QLayout* foot);
    QWidget* BuildTagGroup();
    QWidget* BuildLevelGroup();
    QWidget* BuildFormatGroup();
    QWidget* BuildDurationGroup();
    QWidget* BuildInputGroup();
    QWidget* BuildTimePanel();
    QWidget* BuildCdPage();
    QWidget* BuildDriveAndTrackColumn();
    QWidget* BuildFreeDbGroup();
    QWidget* BuildAlbumFields();
    QWidget* BuildRipFormatGroup();
    void BuildWindowMenu();
    void BindWindowMenu();
    void WatchDevices();
    bool NoTrayNoticeShown = false;  // a desktop without a tray is mentioned once
    QString FreeDbServerHint;        // the server list's hint while its list is open
    void BindRecordPageHelpers();
    void CreateComponents();
    void CreateSettingsStorage();
    void BindInputSelection();
    void BindRecording();
    void BindMeters();
    // Record and the record test need a capture source of the chosen kind.
    void EnableRecordingForSource();
    void ResetSelectedInput();
    void ResetMeters();
    void RestoreIdleRecordPage();
    // What the lookup found: the fields and rows, the matches to choose from, the server's answer.
    void ShowFreeDbEntry(TFreeDbLookup::Entry entry);
    void ShowFreeDbMatches(const QStringList& matches, bool exact);
    void ShowFreeDbServerAnswer(const QString& answer);
    // The session's news of a recording: the page goes back to Idle.
    void RecordingFinished(TACSFileOut& sink);
    void RecordingFailed(const QString& message);
    // The Record page back to idle after a run that failed (recording or rip track).
    void ResetAfterFailedRun();
    // Waits, pumping, until `sink` is idle and a file sink's end (done or failed) was handled:
    // a sink reports idle just before its done-event reaches this thread.
    void WaitUntilRunHandled(TACSOutput* sink);
    bool WindowGoing = false;  // set by the destructor; the sinks' handlers then do nothing
    bool WindowSized = false;  // the first show has given the window its size
    QSize ChosenSize;          // the size the program gave the window; another one is the user's
    int FileRunsStarted = 0;   // by the start routine
    int FileRunsHandled = 0;   // by the completion and failure handlers
    // Names `object` (its objectName) and returns it.
    template <typename T>
    T* Named(T* object, const char* name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    }
};

}  // namespace rova
