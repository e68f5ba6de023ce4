// The window menu (also the tray icon's menu), the tray icon and the notices.
#include <QStyle>
#include <QTabBar>

#include "app/Main.h"
#include "app/MessageBoxService.h"

namespace rova {

void TForm1::BuildWindowMenu() {
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopMinToTray = Named(PopupMenu1->addAction(QStringLiteral("Ins Tray minimieren")), "PopMinToTray");
    PopMinToTray->setCheckable(true);
    StayonTop1 = Named(PopupMenu1->addAction(QStringLiteral("Immer im Vordergrund")), "StayonTop1");
    StayonTop1->setCheckable(true);
    NoHintShow = Named(PopupMenu1->addAction(QStringLiteral("Hinweise am Mauszeiger")), "NoHintShow");
    NoHintShow->setCheckable(true);
    NoHintShow->setChecked(true);
    N3 = Named(PopupMenu1->addSeparator(), "N3");

    // Record, Stop and Pause mirror the run-control buttons; checking one unchecks the others.
    TrayRunGroup = Named(new QActionGroup(this), "TrayRunGroup");
    TrayRunGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    xBtnTrayRecord = Named(PopupMenu1->addAction(QStringLiteral("Record")), "xBtnTrayRecord");
    xBtnTrayStop = Named(PopupMenu1->addAction(QStringLiteral("Stop")), "xBtnTrayStop");
    xBtnTrayPause = Named(PopupMenu1->addAction(QStringLiteral("Pause")), "xBtnTrayPause");
    for (auto* entry : {xBtnTrayRecord, xBtnTrayStop, xBtnTrayPause}) {
        entry->setCheckable(true);
        entry->setEnabled(false);
        TrayRunGroup->addAction(entry);
    }
    N5 = Named(PopupMenu1->addSeparator(), "N5");
    FullDuplexCheck = Named(PopupMenu1->addAction(QStringLiteral("Full-Duplex Check")), "FullDuplexCheck");
    N1 = Named(PopupMenu1->addSeparator(), "N1");
    About1 = Named(PopupMenu1->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation),
                                         QStringLiteral("Info")),
                   "About1");
    N2 = Named(PopupMenu1->addSeparator(), "N2");

    // The menu opens from a button beside the tabs, from a right click on the window's free
    // space, and from the tray icon.
    btnWindowMenu = Named(new QToolButton(PageControl1), "btnWindowMenu");
    btnWindowMenu->setText(QStringLiteral("&Menü"));
    btnWindowMenu->setToolTip(QStringLiteral("Tray, Vordergrund, Hinweise,\r\nAufnahme und Info."));
    btnWindowMenu->setAccessibleName(QStringLiteral("Menü"));
    btnWindowMenu->setAccessibleDescription(DisplayText(btnWindowMenu->toolTip()));
    btnWindowMenu->setFocusPolicy(Qt::StrongFocus);
    btnWindowMenu->setMenu(PopupMenu1);
    btnWindowMenu->setPopupMode(QToolButton::InstantPopup);
    btnWindowMenu->setAutoRaise(true);
    PageControl1->setCornerWidget(btnWindowMenu, Qt::TopRightCorner);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    TrayPeak = Named(new TTrayPeak(this), "TrayPeak");
    TrayPeak->SetMenu(PopupMenu1);
    PopupInfo = Named(new TPopupInfo(this), "PopupInfo");
    BindWindowMenu();
}

}  // namespace rova
