#pragma once
// The splash screen: a borderless picture, on top, centred, shown while the window is built.
// It refuses to close until the program allows it.
#include <QLabel>
#include <QWidget>

namespace rova {

class TfrmSplashScreen : public QWidget {
public:
    TfrmSplashScreen();
    ~TfrmSplashScreen() override;

    QLabel* ImgSplashScreen;
    bool CloseAllowed = false;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The splash screen while it exists, else nullptr.
extern TfrmSplashScreen* frmSplashScreen;

}  // namespace rova
